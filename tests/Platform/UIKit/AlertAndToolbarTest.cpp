/*
 * Drives UIAlertView and UIToolbar inside a key window through UIKitDriver, the way a user would.
 * Taps go through the window's hit testing, Settle runs pending layout, and Render draws the
 * window so pictures can be compared pixel by pixel. Alerts are recorded when shown, so the tests
 * find them through VisibleAlerts and ShownAlerts, and TearDown clears that record between tests.
 * The cases cover the handler order for a tap versus a dismissal made in code, alerts stacked over
 * each other, an alert refitting to a longer message, a subclass that adds a text field, and how
 * the toolbar spaces its items.
 */
#include <gtest/gtest.h>

#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/UIToolbar.h"
#include "tests/support/DifferingPixels.h"
#include "tests/support/MainQueue.h"
#include "tests/support/UIKitDriver.h"

namespace UIKit {
namespace {

using MelodeckTest::UIKitDriver;

class AlertAndToolbarTest : public MelodeckTest::MainQueueFixture {
 protected:
  void SetUp() override {
    window_ = UIKit::MakeView<UIWindow>();
    window_->MakeKeyAndVisible();
  }
  // ShownAlerts keeps every alert ever shown, so without this reset one test's counts would
  // include another test's alerts.
  void TearDown() override { UIAlertView::ResetShownAlerts(); }
  std::shared_ptr<UIWindow> window_;
};

TEST_F(AlertAndToolbarTest, AlertsAreRecordedAndAnsweredAsAUserWould) {
  std::vector<std::string> calls;
  {
    // The cancel title takes index 0 and the other titles follow from index 1, as the checks below
    // confirm.
    auto alert =
        UIKit::MakeView<UIAlertView>("No connection", "Try again later", "OK", std::vector<std::string>{"Retry"});
    alert->AddClickedHandler([&](UIAlertView&, int index) { calls.push_back("clicked " + std::to_string(index)); });
    alert->AddDismissedHandler([&](UIAlertView&, int index) { calls.push_back("dismissed " + std::to_string(index)); });
    alert->Show();
  }  // the registry keeps it alive while it is up
  ASSERT_EQ(UIAlertView::VisibleAlerts().size(), 1u);
  const auto alert = UIAlertView::VisibleAlerts().front();
  EXPECT_EQ(alert->Title(), "No connection");
  EXPECT_EQ(alert->CancelButtonIndex(), 0);
  EXPECT_EQ(alert->FirstOtherButtonIndex(), 1);
  EXPECT_EQ(alert->ButtonTitle(1), "Retry");

  UIKitDriver ui(window_.get());
  ui.Settle();
  ui.Tap(*ui.FindByText("Retry"));  // through the window, like a finger
  // A user's tap runs the clicked handlers before the dismissed ones, and both receive the
  // button's index.
  EXPECT_EQ(calls, (std::vector<std::string>{"clicked 1", "dismissed 1"}));
  EXPECT_TRUE(UIAlertView::VisibleAlerts().empty());
  // The dismissed alert leaves VisibleAlerts but stays in ShownAlerts.
  EXPECT_EQ(UIAlertView::ShownAlerts().size(), 1u);
  EXPECT_EQ(ui.FindByText("Retry"), nullptr);  // gone from the window

  // The program's own dismissal runs only the dismissed handlers.
  calls.clear();
  auto status = UIKit::MakeView<UIAlertView>("Downloading", "", "Stop");
  status->AddClickedHandler([&](UIAlertView&, int) { calls.push_back("stop requested"); });
  status->AddDismissedHandler([&](UIAlertView&, int index) { calls.push_back("dismissed " + std::to_string(index)); });
  status->Show();
  status->DismissWithClickedButtonIndex(0, true);
  status->TapButton(0);  // already down: nothing
  EXPECT_EQ(calls, std::vector<std::string>{"dismissed 0"});
  // Two shown in total: this status alert and the first alert in this test.
  EXPECT_EQ(UIAlertView::ShownAlerts().size(), 2u);
}

TEST_F(AlertAndToolbarTest, AnAlertShownOverAnotherCoversItUntilItGoes) {
  // As a failed sign-in without a network does: the connection alert, then
  // the sign-in error over it, with a smaller box.
  auto first = UIKit::MakeView<UIAlertView>(
      "No connection", "The music service cannot be reached. Check the network connection and try again.", "OK");
  auto second = UIKit::MakeView<UIAlertView>("Sign-in failed", "Cannot reach the service.", "OK");
  std::vector<std::string> answered;
  first->AddClickedHandler([&](UIAlertView&, int) { answered.push_back("first"); });
  second->AddClickedHandler([&](UIAlertView&, int) { answered.push_back("second"); });
  UIKitDriver ui(window_.get());
  // How each looks on its own.
  const auto alone = [&](UIAlertView& alert) {
    alert.Show();
    const auto picture = ui.Render(1);
    alert.DismissWithClickedButtonIndex(0, false);
    return picture;
  };
  const auto firstAlone = alone(*first);
  const auto secondAlone = alone(*second);

  first->Show();
  second->Show();
  EXPECT_EQ(MelodeckTest::DifferingPixels(ui.Render(1)->Surface(), secondAlone->Surface()), 0)
      << "only the newest alert is on screen";
  // Tapping the newer alert's button removes it, and the older alert is then drawn exactly as it
  // was when shown alone.
  ui.Tap(*second->Buttons()[0]);
  EXPECT_EQ(MelodeckTest::DifferingPixels(ui.Render(1)->Surface(), firstAlone->Surface()), 0)
      << "the alert before it is back";
  ui.Tap(*first->Buttons()[0]);
  // Each handler ran only on a tap on its own alert, newest alert first.
  EXPECT_EQ(answered, (std::vector<std::string>{"second", "first"}));
  EXPECT_TRUE(UIAlertView::VisibleAlerts().empty());
}

TEST_F(AlertAndToolbarTest, AShownAlertFitsItsBoxToANewMessageSoItsButtonsStayWithinReach) {
  // As the download status alert does: shown with a short message, then
  // told each step with a longer one; its Stop button must stay tappable.
  auto status = UIKit::MakeView<UIAlertView>("Downloading", "Starting", "Stop");
  int stops = 0;
  status->AddClickedHandler([&](UIAlertView&, int) { ++stops; });
  status->Show();
  UIKitDriver ui(window_.get());
  ui.Settle();
  // The height is taken after the first settle, so the growth check compares two laid-out frames.
  const CGFloat shortHeight = status->Frame().Height();
  status->SetMessage("Song 3 of 120: a title long enough to take several lines of the box, and then some more "
                     "words so that it wraps once again");
  ui.Settle();
  EXPECT_GT(status->Frame().Height(), shortHeight);
  // The grown box stays centred on the window within a point, and its Stop button stays inside the
  // alert's bounds, so the tap below reaches it.
  EXPECT_NEAR(status->Frame().MidY(), window_->Bounds().MidY(), 1);
  const CGRect button = status->Buttons()[0]->Frame();
  EXPECT_LE(button.MaxY(), status->Bounds().MaxY());
  ui.Tap(*status->Buttons()[0]);
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(status->Visible());
}

// An alert with one text field, made as the program's own text-field alert
// is: the field goes in at a fixed place and the alert makes room once.
class FieldAlert : public UIAlertView {
 public:
  // Cancel is button 0 and OK is button 1; the field is added at a fixed rect before any layout
  // pass runs.
  FieldAlert(UIKit::ViewKey key) : UIAlertView(key, "Code", "Enter the code", "Cancel", {"OK"}) {
    field = UIKit::MakeView<UITextField>(CGRect(12, 45, 260, 25));
    field->SetBackgroundColor(UIColor::WhiteColor());
    AddSubview(field);
  }
  // The base layout runs first. Then, on the first pass only, the frame grows by the field's
  // height plus 16 and moves up by half that amount so its centre stays put, and each button is
  // placed at the field's top plus the same room. Example: a 25-point field gives a room of 41, so
  // the buttons land at 45 + 41 = 86. The laidOut flag stops later passes from growing the box
  // again.
  void LayoutSubviews() override {
    UIAlertView::LayoutSubviews();
    if (laidOut) return;
    laidOut = true;
    const CGFloat room = field->Frame().Height() + 16;
    const CGRect f = Frame();
    SetFrame({f.X(), f.Y() - room / 2, f.Width(), f.Height() + room});
    for (const auto& view : Subviews()) {
      if (dynamic_cast<UIButton*>(view.get())) {
        const CGRect b = view->Frame();
        view->SetFrame({b.X(), field->Frame().Y() + room, b.Width(), b.Height()});
      }
    }
  }
  std::shared_ptr<UITextField> field;
  bool laidOut = false;
};

TEST_F(AlertAndToolbarTest, TextFieldAlertLaysOutOnceAndTakesTyping) {
  auto alert = UIKit::MakeView<FieldAlert>();
  std::string answer;
  alert->AddClickedHandler([&](UIAlertView&, int index) {
    // Only index 1 (OK) copies the text, so a Cancel tap would leave answer empty.
    if (index == 1) answer = alert->field->Text();
  });
  alert->Show();
  UIKitDriver ui(window_.get());
  ui.Settle();
  const CGRect grown = alert->Frame();
  // 86 is the field's y of 45 plus the room of 41.
  EXPECT_EQ(alert->Buttons()[0]->Frame().Y(), 86);
  alert->SetNeedsLayout();  // a second pass moves nothing
  ui.Settle();
  EXPECT_EQ(alert->Frame(), grown);
  EXPECT_EQ(alert->Buttons()[1]->Frame().Y(), 86);

  // Tapping the field makes it take the typed keys before the OK tap reads its text.
  ui.Tap(*alert->field);
  ui.Type("1234");
  ui.Tap(*alert->Buttons()[1]);
  EXPECT_EQ(answer, "1234");
}

TEST_F(AlertAndToolbarTest, ToolbarSpreadsItemsAroundFlexibleSpacesAndRunsTheirHandlers) {
  auto toolbar = UIKit::MakeView<UIToolbar>(CGRect(0, 340, 320, 50));
  window_->AddSubview(toolbar);
  std::vector<std::string> taps;
  auto flexible = [] { return std::make_shared<UIBarButtonItem>(UIBarButtonSystemItem::FlexibleSpace); };
  auto item = [&](UIBarButtonSystemItem system, const char* name) {
    return std::make_shared<UIBarButtonItem>(system, [&taps, name](UIBarButtonItem&) { taps.push_back(name); });
  };
  auto rewind = item(UIBarButtonSystemItem::Rewind, "rewind");
  auto play = item(UIBarButtonSystemItem::Play, "play");
  auto pause = item(UIBarButtonSystemItem::Pause, "pause");
  auto forward = item(UIBarButtonSystemItem::FastForward, "forward");
  // The four flexible spaces split the spare width equally around rewind, play and forward.
  toolbar->SetItems({flexible(), rewind, flexible(), play, flexible(), forward, flexible()});
  UIKitDriver ui(window_.get());
  ui.Settle();
  const auto rewindView = toolbar->ViewForItem(*rewind), playView = toolbar->ViewForItem(*play),
             forwardView = toolbar->ViewForItem(*forward);
  ASSERT_TRUE(rewindView && playView && forwardView);
  // Equal spaces: the middle item is centred and the others mirror each other.
  EXPECT_NEAR(playView->Center().X, 160, 1);
  // Centres that mirror each other add up to the toolbar's width of 320.
  EXPECT_NEAR(rewindView->Center().X + forwardView->Center().X, 320, 1);
  EXPECT_LT(rewindView->Frame().MaxX(), playView->Frame().X());

  ui.Tap(*playView);
  // Swapping play for pause drops play's view. The second pause tap, made after disabling pause,
  // records nothing, which leaves only play and pause.
  toolbar->SetItems({flexible(), rewind, flexible(), pause, flexible(), forward, flexible()});
  ui.Settle();
  EXPECT_EQ(toolbar->ViewForItem(*play), nullptr);
  ui.Tap(*toolbar->ViewForItem(*pause));
  pause->SetEnabled(false);
  ui.Tap(*toolbar->ViewForItem(*pause));
  EXPECT_EQ(taps, (std::vector<std::string>{"play", "pause"}));

  // Custom views keep their own size; titled items size to their text.
  auto custom = UIKit::MakeView<UIView>(CGRect(0, 0, 70, 20));
  auto done = std::make_shared<UIBarButtonItem>("Done", UIBarButtonItemStyle::Done);
  toolbar->SetItems({std::make_shared<UIBarButtonItem>(custom), flexible(), done});
  ui.Settle();
  // The custom view keeps its 70 by 20 size, and the titled Done item ends about 6 points short of
  // the 320-point right edge.
  EXPECT_EQ(custom->Frame().Size, CGSize(70, 20));
  EXPECT_NEAR(toolbar->ViewForItem(*done)->Frame().MaxX(), 314, 1);
}

}  // namespace
}  // namespace UIKit
