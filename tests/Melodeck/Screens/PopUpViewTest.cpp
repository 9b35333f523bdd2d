// The song pop-up on its own, driven by taps: the rows and bubble height of
// each tab, buttons that report and close, a switch that reports and stays
// open, a pop-up without callbacks, and a tap while it is still opening.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Melodeck/Screens/PopUpAvailableOfflineView.h"
#include "Melodeck/Screens/PopUpMiniPopUp.h"
#include "Melodeck/Screens/PopUpView.h"
#include "Melodeck/Screens/ScreenTexts.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIWindow.h"
#include "tests/support/MainQueue.h"
#include "tests/support/UIKitDriver.h"

namespace Melodeck {
namespace {

using Texts = std::vector<std::string>;

class PopUpViewTest : public MelodeckTest::MainQueueFixture {
 protected:
  // Showing the window at construction lets every tap and layout in the tests reach the pop-up;
  // resetting the shared application at destruction keeps one test's views and state out of the
  // next.
  PopUpViewTest() { window->MakeKeyAndVisible(); }
  ~PopUpViewTest() override { UIKit::UIApplication::ResetShared(); }

  // A pop-up over the whole window, opened from near its top right corner.
  std::shared_ptr<PopUpView> Open(std::int32_t tab, bool offline = false, bool settle = true) {
    // The pop-up covers the whole window, so a tap anywhere lands on it or on its bubble.
    auto popUp = UIKit::MakeView<PopUpView>(window->Bounds(), 270, 100, tab, offline);
    // Each report is appended, so a test can check both which index or state came and how many
    // times.
    popUp->SetActionCallback([this](int index) { actions.push_back(index); });
    popUp->SetOfflineCallback([this](bool on) { switches.push_back(on); });
    window->AddSubview(popUp);
    popUp->FadeIn();
    // Passing false leaves the fade-in unfinished, so the pop-up stays in its Opening phase for
    // the tap-while-opening test.
    if (settle) ui.Settle();
    return popUp;
  }

  // What the bubble shows, top to bottom: button titles and the switch's label.
  static Texts RowTexts(const PopUpView& popUp) {
    Texts texts;
    // Starting at -1 lets a first row at y 0 pass the strict check below; each later row must sit
    // lower than the one before it.
    UIKit::CGFloat lastY = -1;
    for (const auto& row : popUp.Bubble()->VisibleItems()) {
      EXPECT_GT(row->Frame().Origin.Y, lastY);
      lastY = row->Frame().Origin.Y;
      // A row that is neither a button nor the offline view adds no text, but it still takes part
      // in the order check above.
      if (const auto button = std::dynamic_pointer_cast<QuorvelsLib::UIGlassyButton>(row)) {
        texts.push_back(button->Title());
      } else if (const auto offline = std::dynamic_pointer_cast<PopUpView::MiniPopUp::AvailableOfflineView>(row)) {
        texts.push_back(offline->Label()->Text());
      }
    }
    return texts;
  }

  // A closed pop-up has left the window, so this comparison is how the tests tell open from
  // closed.
  bool InWindow(const PopUpView& popUp) const { return popUp.Window() == window.get(); }

  // The window is declared before `ui` because members are built in declaration order, and the
  // driver needs the window pointer.
  std::shared_ptr<UIKit::UIWindow> window = UIKit::MakeView<UIKit::UIWindow>();
  MelodeckTest::UIKitDriver ui{window.get()};
  std::vector<int> actions;
  std::vector<bool> switches;
};

const std::string kPlay(ScreenTexts::PopUpPlay), kNext(ScreenTexts::PopUpPlayNext),
    kAdd(ScreenTexts::PopUpAddToPlaylist), kNew(ScreenTexts::PopUpNewPlaylist), kRemove(ScreenTexts::PopUpRemove),
    kOffline(ScreenTexts::PopUpOffline);

// Each row adds 60 to the height: 190, 250 and 310 for three, four and five rows. Tabs 7 and -1
// show no rows but keep the 250 height.
TEST_F(PopUpViewTest, EachTabShowsItsRowsInABubbleOfItsHeight) {
  const struct {
    std::int32_t tab;
    Texts rows;
    UIKit::CGFloat height;
  } cases[] = {
      {0, {kPlay, kAdd, kOffline, kRemove}, 250},
      {1, {kPlay, kAdd, kOffline, kRemove}, 250},
      {2, {kPlay, kOffline, kRemove}, 190},
      {3, {kPlay, kAdd, kOffline}, 190},
      {4, {kNext, kAdd, kNew, kOffline, kRemove}, 310},
      {7, {}, 250},
      {-1, {}, 250},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tab);
    const auto popUp = Open(c.tab);
    ASSERT_EQ(popUp->CurrentPhase(), PopUpView::Phase::Open);
    EXPECT_EQ(RowTexts(*popUp), c.rows);
    const UIKit::CGRect bubble = popUp->Bubble()->Frame();
    EXPECT_EQ(bubble.Size.Height, c.height);
    EXPECT_EQ(bubble.Size.Width, 200);
    // The bubble is centred: on a 320-point-wide window its 200-point width gives an x of (320 -
    // 200) / 2 = 60.
    EXPECT_EQ(bubble.Origin.X, (window->Bounds().Size.Width - 200) / 2);
    EXPECT_EQ(bubble.Origin.Y, (window->Bounds().Size.Height - c.height) / 2);
    // The bubble has no subviews beyond the rows counted above.
    EXPECT_EQ(popUp->Bubble()->Subviews().size(), c.rows.size());
    // Each case closes its pop-up before the next one opens, so only one pop-up is ever in the
    // window.
    popUp->FadeOut();
    ui.Settle();
    EXPECT_FALSE(InWindow(*popUp));
  }
}

TEST_F(PopUpViewTest, AButtonReportsItsIndexAndCloses) {
  const struct {
    std::int32_t tab;
    std::string title;
    int index;
  } cases[] = {{4, kNext, PopUpView::PlayNext}, {4, kAdd, PopUpView::AddToPlaylist},
               {4, kNew, PopUpView::NewPlaylist}, {4, kRemove, PopUpView::Remove},
               {2, kPlay, PopUpView::Play}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // The fixture lives through the whole loop, so reports from earlier cases are cleared here.
    actions.clear();
    const auto popUp = Open(c.tab);
    ui.Tap(*ui.FindByText(c.title));
    ui.Settle();
    EXPECT_EQ(actions, std::vector<int>{c.index});
    EXPECT_FALSE(InWindow(*popUp));
  }
}

TEST_F(PopUpViewTest, TheSwitchStartsAtTheOfflineStateReportsEachToggleAndStaysOpen) {
  // Passing true for offline makes the switch start on, so the two taps report off and then on.
  const auto popUp = Open(4, true);
  const auto& toggle = popUp->Bubble()->OfflineRow()->Switch();
  EXPECT_TRUE(toggle->On());
  ui.Tap(*toggle);
  ui.Tap(*toggle);
  ui.Settle();
  EXPECT_EQ(switches, (std::vector<bool>{false, true}));
  EXPECT_TRUE(actions.empty());
  EXPECT_TRUE(InWindow(*popUp));
  EXPECT_EQ(popUp->CurrentPhase(), PopUpView::Phase::Open);
}

TEST_F(PopUpViewTest, WithoutCallbacksAButtonOrTheSwitchOnlyActsOnThePopUp) {
  // Built without the helper, this pop-up has no callbacks. The switch then only flips, and Play
  // still closes the pop-up.
  auto popUp = UIKit::MakeView<PopUpView>(window->Bounds(), 270, 100, 0, false);
  window->AddSubview(popUp);
  popUp->FadeIn();
  ui.Settle();
  ui.Tap(*popUp->Bubble()->OfflineRow()->Switch());
  ui.Settle();
  EXPECT_TRUE(InWindow(*popUp));
  ui.Tap(*ui.FindByText(kPlay));
  ui.Settle();
  EXPECT_FALSE(InWindow(*popUp));
}

TEST_F(PopUpViewTest, ATapOutsideTheBubbleCloses) {
  const auto popUp = Open(1);
  // The point (5, 5) lies outside the centred bubble, so the tap reaches the overlay.
  ui.TapAt({5, 5});
  ui.Settle();
  EXPECT_FALSE(InWindow(*popUp));
  EXPECT_TRUE(actions.empty());
}

// While opening only the bubble's picture is up: a tap on a button's place
// reaches the overlay, which closes, and the end of the opening animation
// does not bring the bubble back.
TEST_F(PopUpViewTest, ATapWhileOpeningClosesAndItStaysClosed) {
  const auto popUp = Open(4, false, false);
  ASSERT_EQ(popUp->CurrentPhase(), PopUpView::Phase::Opening);
  // Only the planned bubble frame can be read here, since the bubble view itself is not up yet.
  const UIKit::CGRect bubble = popUp->BubbleFrame();
  // This point lies inside the bubble frame, halfway across its 200-point width.
  ui.TapAt({bubble.Origin.X + 100, bubble.Origin.Y + 35});
  ui.Settle();
  EXPECT_TRUE(actions.empty());
  EXPECT_FALSE(InWindow(*popUp));
  EXPECT_EQ(popUp->CurrentPhase(), PopUpView::Phase::Closed);
  // The bubble was never added when the opening ended, so it has no superview.
  EXPECT_EQ(popUp->Bubble()->Superview(), nullptr);
}

}  // namespace
}  // namespace Melodeck
