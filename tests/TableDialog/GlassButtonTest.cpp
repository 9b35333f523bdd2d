// The glass button: when Tapped runs for touches down, moved and lifted
// (driven as a user does, or built directly for a second finger and for
// exact paths), and how its states look.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIEvent.h"
#include "Platform/UIKit/UIPointerInput.h"
#include "Platform/UIKit/UITouch.h"
#include "Platform/UIKit/UIWindow.h"
#include "TableDialog/GlassButton.h"
#include "tests/TableDialog/ScreenshotFixture.h"

namespace TableDialog {
namespace {

using UIKit::CGPoint;
using UIKit::UIEvent;
using UIKit::UIEventSubtype;
using UIKit::UIEventType;
using UIKit::UITouch;
using UIKit::UITouchPhase;

// Each test puts buttons in a fresh white window and counts Tapped through `taps`. Touches are
// either driven through `ui` the way a user would, or built by hand and handed straight to the
// button's touch methods.
class GlassButtonTest : public ScreenshotFixture {
 protected:
  // A window holding `buttons`, on white, driven through `ui`.
  void ShowButtons(const std::vector<std::shared_ptr<GlassButton>>& buttons) {
    // Each call makes a new window and replaces `ui`. A loop over cases therefore gets a fresh
    // window each time, and buttons from earlier cases cannot take touches.
    window = UIKit::MakeView<UIKit::UIWindow>();
    window->SetBackgroundColor(UIKit::UIColor::WhiteColor());
    for (const auto& button : buttons) window->AddSubview(button);
    window->MakeKeyAndVisible();
    ui.emplace(window.get());
    ui->Settle();
  }

  std::shared_ptr<GlassButton> ShowCountedButton() {
    auto button = UIKit::MakeView<GlassButton>(UIKit::CGRect(60, 100, 200, 44));
    // Every raised Tapped adds one. Tests that loop reset `taps` themselves before each case.
    button->Tapped.Add([this](GlassButton&) { ++taps; });
    ShowButtons({button});
    return button;
  }

  // A touch in window coordinates, on `button`.
  std::shared_ptr<UITouch> TouchAt(GlassButton& button, CGPoint point) {
    // The point is in window coordinates. Setting the view lets LocationInView(button) convert it
    // into the button's own coordinates.
    auto touch = std::make_shared<UITouch>(window.get(), point, 1, 0);
    touch->SetView(button.SharedView());
    return touch;
  }
  // The event's touch set is separate from the set passed to the touch methods. A test can
  // therefore put touches in the event that the button is not told about.
  static UIEvent Event(UIKit::UITouchSet touches) {
    return UIEvent(UIEventType::Touches, UIEventSubtype::None, 0, std::move(touches));
  }
  // Updates the touch to its new point and hands TouchesMoved to the button directly, with no hit
  // testing.
  void Move(GlassButton& button, const std::shared_ptr<UITouch>& touch, CGPoint to) {
    touch->Update(UITouchPhase::Moved, to, 0);
    const UIEvent event = Event({touch});
    button.TouchesMoved({touch}, &event);
  }

  int taps = 0;
};

// The button frame (60, 100, 200, 44) spans x 60..260 and y 100..144. (160, 122) is its centre,
// and (160, 300) is well below it.
constexpr CGPoint kInside{160, 122};
constexpr CGPoint kOutside{160, 300};

// NormalColor is checked by its colour components. The highlighted and disabled colours are
// checked for equality with the system black and gray.
TEST_F(GlassButtonTest, ConstructedColours) {
  const auto buttonOwner = UIKit::MakeView<GlassButton>(UIKit::CGRect{0, 0, 100, 44});
  GlassButton& button = *buttonOwner;
  EXPECT_EQ(button.NormalColor->CGColor(), CoreGraphics::CGColor(0.55, 0.04, 0.02, 1.0));
  EXPECT_EQ(button.HighlightedColor, UIKit::UIColor::BlackColor());
  EXPECT_EQ(button.DisabledColor, UIKit::UIColor::GrayColor());
  EXPECT_FALSE(button.Pressed());
}

TEST_F(GlassButtonTest, TapInsideRaisesTappedOnce) {
  auto button = ShowCountedButton();
  ui->Tap(*button);
  EXPECT_EQ(taps, 1);
  EXPECT_FALSE(button->Pressed());
}

struct TrackCase {
  const char* name;
  // Window-coordinate points, applied in order with Move.
  std::vector<CGPoint> moves;  // after the press inside, before the lift
  bool disableWhilePressed;
  int expectedTaps;
};

// Each case presses at kInside, moves through its points, and lifts wherever the last move left
// the touch. Only a lift inside an enabled button taps.
TEST_F(GlassButtonTest, TrackingTable) {
  const std::vector<TrackCase> cases = {
      {"out and back in", {kOutside, {100, 110}, kInside}, false, 1},
      {"ends outside", {{150, 120}, kOutside}, false, 0},
      {"disabled while pressed", {{150, 120}}, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    taps = 0;
    auto button = ShowCountedButton();
    auto touch = TouchAt(*button, kInside);
    const UIEvent down = Event({touch});
    button->TouchesBegan({touch}, &down);
    EXPECT_TRUE(button->Pressed());
    for (const auto& point : c.moves) Move(*button, touch, point);
    // Pressed must follow whether the last point is inside the bounds. For example, kOutside
    // becomes (100, 200) in button coordinates, below the 44-point height, so the button is not
    // pressed.
    EXPECT_EQ(button->Pressed(), button->Bounds().Contains(touch->LocationInView(button.get())));
    // The lift below is inside the bounds, so only the disabling can stop the tap.
    if (c.disableWhilePressed) button->SetEnabled(false);
    // LocationInView(nullptr) gives window coordinates, so the touch ends exactly where it last
    // moved.
    touch->Update(UITouchPhase::Ended, touch->LocationInView(nullptr), 0);
    const UIEvent up = Event({touch});
    button->TouchesEnded({touch}, &up);
    EXPECT_EQ(taps, c.expectedTaps);
    EXPECT_FALSE(button->Pressed());
  }
}

// A touch cancelled, or ended on a button that can no longer act (hidden,
// out of its window), never taps and leaves the button drawn unpressed.
TEST_F(GlassButtonTest, ACancelledTouchNeverTaps) {
  struct CancelCase {
    const char* name;
    std::function<void(UIKit::UIPointerInput&, GlassButton&)> end;
  };
  const CancelCase cases[] = {
      {"cancelled", [](UIKit::UIPointerInput& pointer, GlassButton&) { pointer.Cancel(); }},
      {"hidden", [](UIKit::UIPointerInput& pointer, GlassButton& button) {
         button.SetHidden(true);
         pointer.Up(kInside);
       }},
      {"removed", [](UIKit::UIPointerInput& pointer, GlassButton& button) {
         button.RemoveFromSuperview();
         pointer.Up(kInside);
       }},
  };
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.name);
    taps = 0;
    auto button = ShowCountedButton();
    UIKit::UIPointerInput pointer;
    // Unlike the hand-built touches, the pointer goes through the window's hit testing. The press
    // therefore reaches the button only because kInside is on it.
    pointer.Down(*window, kInside);
    ASSERT_TRUE(button->Pressed());
    c.end(pointer, *button);
    // Lets any delivery that the pointer or the view changes leave for later run before the counts
    // are checked.
    ui->Settle();
    EXPECT_EQ(taps, 0);
    EXPECT_FALSE(button->Pressed());
  }
}

TEST_F(GlassButtonTest, NoHandlersRaisesNothing) {
  auto button = UIKit::MakeView<GlassButton>(UIKit::CGRect(60, 100, 200, 44));
  ShowButtons({button});
  // Adding and then removing the only handler leaves Tapped with nothing to call. A full tap must
  // neither count nor leave the button pressed.
  const auto token = button->Tapped.Add([this](GlassButton&) { ++taps; });
  button->Tapped.Remove(token);
  ui->Tap(*button);
  EXPECT_EQ(taps, 0);
  EXPECT_FALSE(button->Pressed());
}

TEST_F(GlassButtonTest, SecondFingerOutsideLeavesPressedAlone) {
  auto button = ShowCountedButton();
  auto tracked = TouchAt(*button, kInside);
  const UIEvent down = Event({tracked});
  button->TouchesBegan({tracked}, &down);
  // The event lists the other finger first; only the tracked one counts.
  auto other = TouchAt(*button, kOutside);
  tracked->Update(UITouchPhase::Moved, {150, 120}, 0);
  const UIEvent moved = Event({other, tracked});
  button->TouchesMoved({tracked}, &moved);
  EXPECT_TRUE(button->Pressed());
  tracked->Update(UITouchPhase::Ended, {150, 120}, 0);
  const UIEvent up = Event({other, tracked});
  button->TouchesEnded({tracked}, &up);
  EXPECT_EQ(taps, 1);
}

// The pressed button gets TouchesBegan and no lift, so the picture shows it held down. The low
// button is only 24 points high.
TEST_F(GlassButtonTest, NormalPressedDisabledAndLowButtons) {
  auto normal = UIKit::MakeView<GlassButton>(UIKit::CGRect(20, 20, 280, 44));
  auto pressed = UIKit::MakeView<GlassButton>(UIKit::CGRect(20, 84, 280, 44));
  auto disabled = UIKit::MakeView<GlassButton>(UIKit::CGRect(20, 148, 280, 44));
  auto low = UIKit::MakeView<GlassButton>(UIKit::CGRect(20, 212, 120, 24));
  disabled->SetEnabled(false);
  ShowButtons({normal, pressed, disabled, low});
  auto touch = TouchAt(*pressed, {160, 106});
  const UIEvent down = Event({touch});
  pressed->TouchesBegan({touch}, &down);
  ASSERT_TRUE(pressed->Pressed());
  ExpectLooksLike("glass_buttons");
}

}  // namespace
}  // namespace TableDialog
