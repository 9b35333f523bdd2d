/*
 * Drives buttons, switches, sliders, text fields and page controls with simulated touches, and
 * checks which control events fire, in what order, and what state the control is left in. The
 * fixture makes a key window for each test. Record attaches one target per chosen event, and each
 * target appends a short name to events_, so a test compares one list of strings. The table-driven
 * tests build a fresh control, add it to the window, run a gesture through UIKitDriver or
 * UIPointerInput, settle pending work, check the events and the highlight, then remove the
 * control.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIPageControl.h"
#include "Platform/UIKit/UIPointerInput.h"
#include "Platform/UIKit/UISlider.h"
#include "Platform/UIKit/UISwitch.h"
#include "Platform/UIKit/UITextField.h"
#include "tests/support/MainQueue.h"
#include "tests/support/UIKitDriver.h"

namespace UIKit {
namespace {

using MelodeckTest::UIKitDriver;

struct NamedEvent {
  unsigned event;
  const char* name;
};

// This is the order Record attaches targets in. The order in events_ follows the order the control
// sends events, not this table.
constexpr NamedEvent kEvents[] = {
    {UIControlEventTouchDown, "down"},
    {UIControlEventTouchDownRepeat, "repeat"},
    {UIControlEventTouchDragEnter, "enter"},
    {UIControlEventTouchDragExit, "exit"},
    {UIControlEventTouchUpInside, "up-inside"},
    {UIControlEventTouchUpOutside, "up-outside"},
    {UIControlEventTouchCancel, "cancel"},
    {UIControlEventValueChanged, "value"},
    {UIControlEventEditingDidBegin, "edit-begin"},
    {UIControlEventEditingChanged, "edit-change"},
    {UIControlEventEditingDidEnd, "edit-end"},
    {UIControlEventEditingDidEndOnExit, "edit-exit"},
};

class ControlsTest : public MelodeckTest::MainQueueFixture {
 protected:
  void SetUp() override {
    window_ = UIKit::MakeView<UIWindow>();
    window_->MakeKeyAndVisible();
  }
  // Each kEvents bit that is in the mask gets its own target; bits not in the table are ignored. A
  // second call on the same control adds more targets, so an event chosen both times would be
  // logged twice.
  void Record(UIControl& control, unsigned events = UIControlEventAllEvents) {
    for (const NamedEvent& e : kEvents) {
      if (!(events & e.event)) continue;
      // The name points to a string literal, which has static lifetime, so the closure stays valid
      // for as long as the control holds it.
      control.AddTarget(e.event, [this, name = e.name](UIControl&) { events_.push_back(name); });
    }
  }
  std::shared_ptr<UIWindow> window_;
  std::vector<std::string> events_;
};

// make builds a fresh control for each case. check is optional; when it is empty, no extra state
// check is done.
struct GestureCase {
  const char* name;
  std::function<std::shared_ptr<UIControl>()> make;
  std::function<void(UIKitDriver&, UIControl&)> gesture;
  std::vector<std::string> expected;
  std::function<void(UIControl&)> check;
};

TEST_F(ControlsTest, EachControlSendsItsEventsForTheRightTouches) {
  auto button = [] { return UIKit::MakeView<UIButton>(CGRect(20, 20, 100, 40)); };
  auto toggle = [] { return UIKit::MakeView<UISwitch>(CGRect(20, 20, 0, 0)); };
  auto slider = [] { return UIKit::MakeView<UISlider>(CGRect(20, 20, 200, 30)); };
  auto tap = [](UIKitDriver& ui, UIControl& c) { ui.Tap(c); };
  auto dragOut = [](UIKitDriver& ui, UIControl& c) {
    const CGRect b = c.Bounds();
    // Releasing 100 points below the bottom edge puts the lift outside the control, which gives
    // exit and up-outside.
    ui.Drag(c, {b.MidX(), b.MidY()}, {b.MidX(), b.MaxY() + 100});
  };
  const GestureCase cases[] = {
      {"button tap", button, tap, {"down", "up-inside"}, {}},
      {"button double tap",
       button,
       [](UIKitDriver& ui, UIControl& c) { ui.Tap(c, 2); },
       {"down", "up-inside", "down", "repeat", "up-inside"},
       {}},
      {"button dragged out", button, dragOut, {"down", "exit", "up-outside"}, {}},
      {"button out and back in",
       button,
       [](UIKitDriver& ui, UIControl& c) {
         const CGRect b = c.Bounds();
         UIPointerInput pointer;
         // Points are converted with a nullptr target into window coordinates, because the pointer
         // works in window space.
         pointer.Down(ui.Window(), c.ConvertPointToView({b.MidX(), b.MidY()}, nullptr));
         pointer.Move(c.ConvertPointToView({b.MidX(), b.MaxY() + 50}, nullptr));
         pointer.Move(c.ConvertPointToView({b.MidX(), b.MidY()}, nullptr));
         pointer.Up(c.ConvertPointToView({b.MidX(), b.MidY()}, nullptr));
       },
       {"down", "exit", "enter", "up-inside"},
       {}},
      {"button cancelled", button, [](UIKitDriver& ui, UIControl& c) { ui.PressAndCancel(c); }, {"down", "cancel"}, {}},
      {"disabled button",
       [] {
         auto b = UIKit::MakeView<UIButton>(CGRect(20, 20, 100, 40));
         b->SetEnabled(false);
         return b;
       },
       tap,
       {},
       {}},
      {"switch tap",
       toggle,
       tap,
       {"down", "value", "up-inside"},
       [](UIControl& c) { EXPECT_TRUE(static_cast<UISwitch&>(c).On()); }},
      {"switch released outside",
       toggle,
       dragOut,
       {"down", "exit", "up-outside"},
       [](UIControl& c) { EXPECT_FALSE(static_cast<UISwitch&>(c).On()); }},
      {"slider tap in the middle",
       slider,
       tap,
       {"value", "down", "up-inside"},
       [](UIControl& c) { EXPECT_FLOAT_EQ(static_cast<UISlider&>(c).Value(), 0.5f); }},
      {"slider drag to the end",
       slider,
       [](UIKitDriver& ui, UIControl& c) {
         // It drags from x 11.5 to x 300 in 2 steps, which gives two "value" events. 300 is past
         // the 200-point track, so the value clamps to 1.0, and the release outside gives exit and
         // up-outside.
         ui.Drag(c, {11.5, 15}, {300, 15}, 2);
       },
       {"down", "value", "value", "exit", "up-outside"},
       [](UIControl& c) { EXPECT_FLOAT_EQ(static_cast<UISlider&>(c).Value(), 1.0f); }},
      {"text field tap",
       [] { return UIKit::MakeView<UITextField>(CGRect(20, 20, 200, 30)); },
       tap,
       {"down", "edit-begin", "up-inside"},
       [](UIControl& c) { EXPECT_TRUE(static_cast<UITextField&>(c).Editing()); }},
  };
  for (const GestureCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto control = c.make();
    window_->AddSubview(control);
    // events_ belongs to the fixture and is shared by every case, so it is cleared before the
    // targets are attached.
    events_.clear();
    Record(*control);
    UIKitDriver ui(window_.get());
    c.gesture(ui, *control);
    // Settle flushes queued work so that deferred events arrive before the comparison.
    ui.Settle();
    EXPECT_EQ(events_, c.expected);
    EXPECT_FALSE(control->Highlighted());
    if (c.check) c.check(*control);
    // Removing the control keeps it from covering the next case's control, which sits at the same
    // frame.
    control->RemoveFromSuperview();
  }
}

// A control that can no longer act while a finger is down on it (disabled,
// hidden, under a hidden view, out of its window) cancels the touch: the lift
// sends no touch up and changes no value, and nothing stays highlighted.
TEST_F(ControlsTest, AControlThatCannotActWhileTheFingerIsDownCancelsTheTouch) {
  struct Change {
    const char* name;
    std::function<void(UIView& holder, UIControl& control)> apply;
  };
  const Change changes[] = {
      {"disabled", [](UIView&, UIControl& c) { c.SetEnabled(false); }},
      {"hidden", [](UIView&, UIControl& c) { c.SetHidden(true); }},
      {"holder hidden", [](UIView& holder, UIControl&) { holder.SetHidden(true); }},
      {"removed", [](UIView&, UIControl& c) { c.RemoveFromSuperview(); }},
      {"holder removed", [](UIView& holder, UIControl&) { holder.RemoveFromSuperview(); }},
  };
  const std::function<std::shared_ptr<UIControl>()> controls[] = {
      [] { return UIKit::MakeView<UIButton>(CGRect(20, 20, 100, 40)); },
      [] { return UIKit::MakeView<UISwitch>(CGRect(20, 20, 0, 0)); },
      [] { return UIKit::MakeView<UITextField>(CGRect(20, 20, 200, 30)); },
  };
  for (const Change& change : changes) {
    for (const auto& make : controls) {
      // Each control gets its own holder, so the "holder" changes affect only this pass; the
      // holder is removed at the end of the pass.
      auto holder = UIKit::MakeView<UIView>(CGRect(0, 0, 320, 200));
      window_->AddSubview(holder);
      auto control = make();
      holder->AddSubview(control);
      // typeid names are implementation-defined and are used only to label failures.
      SCOPED_TRACE(std::string(change.name) + " " + typeid(*control).name());
      events_.clear();
      Record(*control);
      // The middle point is taken in window coordinates before the change, while the control is
      // still in the window.
      const CGPoint middle = control->ConvertPointToView({control->Bounds().MidX(), control->Bounds().MidY()}, nullptr);
      UIPointerInput pointer;
      pointer.Down(*window_, middle);
      // The change comes between Down and Up, so the control loses the ability to act while the
      // finger is still down.
      change.apply(*holder, *control);
      pointer.Up(middle);
      UIKitDriver(window_.get()).Settle();
      EXPECT_EQ(events_, (std::vector<std::string>{"down", "cancel"}));
      EXPECT_FALSE(control->Highlighted());
      EXPECT_FALSE(control->Tracking());
      if (auto* toggle = dynamic_cast<UISwitch*>(control.get())) {
        EXPECT_FALSE(toggle->On());
      }
      if (auto* field = dynamic_cast<UITextField*>(control.get())) {
        EXPECT_FALSE(field->Editing());
      }
      holder->RemoveFromSuperview();
    }
  }
}

TEST_F(ControlsTest, ValuesSetInCodeSendNothingAndAreClamped) {
  auto slider = UIKit::MakeView<UISlider>(CGRect(0, 0, 100, 23));
  auto toggle = UIKit::MakeView<UISwitch>();
  Record(*slider);
  Record(*toggle);
  // 3 is clamped to the default maximum of 1. Raising the minimum to 2 then pulls the value up to
  // 2.
  slider->SetValue(3);
  EXPECT_EQ(slider->Value(), 1);
  slider->SetMinValue(2);
  slider->SetMaxValue(4);
  EXPECT_EQ(slider->Value(), 2);
  toggle->SetOn(true);
  EXPECT_TRUE(events_.empty());
  // A switch made without a frame takes the fixed kSize.
  EXPECT_EQ(toggle->Frame().Size, UISwitch::kSize);
}

TEST_F(ControlsTest, PageControlStepsOnePageTowardsTheTappedHalf) {
  auto dots = UIKit::MakeView<UIPageControl>(CGRect(0, 100, 320, 30));
  dots->SetNumberOfPages(3);
  window_->AddSubview(dots);
  // Only value and up-inside are recorded, so down events do not appear in the expected lists.
  Record(*dots, UIControlEventValueChanged | UIControlEventTouchUpInside);
  UIKitDriver ui(window_.get());
  const struct {
    CGFloat x;
    int page;
    std::vector<std::string> events;
  } taps[] = {
      {300, 1, {"value", "up-inside"}},
      {300, 2, {"value", "up-inside"}},
      {300, 2, {"up-inside"}},  // already on the last page
      {20, 1, {"value", "up-inside"}},
      {20, 0, {"value", "up-inside"}},
      {20, 0, {"up-inside"}},
  };
  for (const auto& tap : taps) {
    events_.clear();
    // y 115 is the middle of the 100-130 frame. x 300 is in the right half and steps forward; x 20
    // is in the left half and steps back. At either end the page stays the same, so only up-inside
    // is sent.
    ui.TapAt({tap.x, 115});
    EXPECT_EQ(dots->CurrentPage(), tap.page);
    EXPECT_EQ(events_, tap.events);
  }
}

TEST_F(ControlsTest, PageControlKeepsItsPageWithinThePages) {
  const auto dotsOwner = MakeView<UIPageControl>();
  UIPageControl& dots = *dotsOwner;
  EXPECT_EQ(dots.CurrentPage(), 0);
  // The page is clamped to 0 through pages-1, and to 0 when there are no pages. Shrinking from 5
  // pages to 2 pulls page 4 down to 1, and a negative page count becomes 0.
  dots.SetCurrentPage(4);
  EXPECT_EQ(dots.CurrentPage(), 0);  // no pages yet
  dots.SetNumberOfPages(5);
  dots.SetCurrentPage(-1);
  EXPECT_EQ(dots.CurrentPage(), 0);
  dots.SetCurrentPage(7);
  EXPECT_EQ(dots.CurrentPage(), 4);
  dots.SetNumberOfPages(2);
  EXPECT_EQ(dots.CurrentPage(), 1);
  dots.SetNumberOfPages(-3);
  EXPECT_EQ(dots.NumberOfPages(), 0);
  EXPECT_EQ(dots.CurrentPage(), 0);
}

class RefusingDelegate : public UITextFieldDelegate {
 public:
  // Only an insertion of exactly "x" is refused; every other text is accepted.
  bool ShouldChangeCharacters(UITextField&, std::size_t, std::size_t, std::string_view text) override {
    return text != "x";
  }
  bool ShouldReturn(UITextField&) override { return allowReturn; }
  void DidEndEditing(UITextField&) override { ++ended; }
  bool allowReturn = false;
  int ended = 0;
};

TEST_F(ControlsTest, TextFieldEditingGoesThroughItsDelegate) {
  auto field = UIKit::MakeView<UITextField>(CGRect(10, 10, 200, 30));
  auto delegate = std::make_shared<RefusingDelegate>();
  field->SetDelegate(delegate);
  field->SetSecureTextEntry(true);
  window_->AddSubview(field);
  // Every event except the exit event is recorded, so the test can check a return while nothing
  // listens for exit; the exit target is added later.
  Record(*field, ~unsigned(UIControlEventEditingDidEndOnExit));
  UIKitDriver ui(window_.get());
  EXPECT_FALSE(ui.Type("abc"));  // nothing is first responder yet
  ui.Tap(*field);
  events_.clear();
  // a, b and the accented letter are inserted and x is refused. That gives three edit-change
  // events, and the backspace below adds the fourth.
  EXPECT_TRUE(ui.Type("axb\u00e9"));
  EXPECT_EQ(field->Text(), "ab\u00e9");
  ui.Backspace();
  // The backspace removes the whole multi-byte character, not its last byte.
  EXPECT_EQ(field->Text(), "ab");  // one whole character
  EXPECT_EQ(events_, (std::vector<std::string>{"edit-change", "edit-change", "edit-change", "edit-change"}));

  events_.clear();
  ui.Return();  // refused
  EXPECT_TRUE(events_.empty());
  delegate->allowReturn = true;
  ui.Return();  // nothing listens for exit: the field stays first responder
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(field->IsFirstResponder());

  Record(*field, UIControlEventEditingDidEndOnExit);
  ui.Return();
  // Exit is sent before end, and the delegate sees one DidEndEditing.
  EXPECT_EQ(events_, (std::vector<std::string>{"edit-exit", "edit-end"}));
  EXPECT_FALSE(field->IsFirstResponder());
  EXPECT_EQ(delegate->ended, 1);

  // A function answering the return key takes precedence over the delegate.
  ui.Tap(*field);
  int asked = 0;
  // allowReturn is still true, but this function returns false, so the field stays first
  // responder.
  field->SetShouldReturn([&](UITextField&) {
    ++asked;
    return false;
  });
  ui.Return();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(field->IsFirstResponder());
}

TEST_F(ControlsTest, ButtonTitlesAndImagesFallBackToTheNormalState) {
  auto button = UIButton::FromType(UIButtonType::RoundedRect);
  button->SetFrame({0, 0, 120, 40});
  window_->AddSubview(button);
  // A button without a title has no subviews; the label appears only once a title exists.
  EXPECT_TRUE(button->Subviews().empty());  // no title yet: no label in the tree
  button->SetTitle("Play");
  button->SetTitle("Playing", UIControlStateSelected);
  // The highlighted state has no title of its own, so it falls back to the normal title, "Play".
  EXPECT_EQ(button->Title(UIControlStateHighlighted), "Play");
  EXPECT_EQ(button->CurrentTitle(), "Play");
  button->SetSelected(true);
  EXPECT_EQ(button->CurrentTitle(), "Playing");
  UIKitDriver ui(window_.get());
  // The label text is checked after Settle, once pending updates have run.
  ui.Settle();
  EXPECT_EQ(button->TitleLabel()->Text(), "Playing");
  EXPECT_EQ(button->TitleLabel()->Superview(), button.get());
  // FindByText returns the button itself, not its label.
  EXPECT_EQ(ui.FindByText("Playing"), button);
}

}  // namespace
}  // namespace UIKit
