/*
 * Wraps one window, or the key window when none was given, and drives it like a user for tests.
 * The finders walk the window's subviews depth first and filter by type, tag or text. Taps, drags
 * and cancelled presses go in through a UIPointerInput, and keystrokes through UIKeyboardInput.
 * Nearly every action then calls Settle, which alternates draining the main queue with laying out
 * windows, so results are in place when the call returns. The WithoutSettling variants skip that
 * last step.
 */
#include "tests/support/UIKitDriver.h"

#include <gtest/gtest.h>

#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/UIKit/Backends/WindowRenderer.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIPointerInput.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UITextField.h"
#include "tests/support/MainQueue.h"

namespace MelodeckTest {

using UIKit::CGPoint;
using UIKit::UIView;

namespace {

// Pre-order walk: each view is appended before its subviews, so a parent always comes before its
// children in `out`.
void Collect(const std::shared_ptr<UIView>& view, std::vector<std::shared_ptr<UIView>>& out) {
  out.push_back(view);
  for (const auto& child : view->Subviews()) Collect(child, out);
}

// Takes the centre of the view's bounds and converts it with a null destination, which gives
// window coordinates. Those are the coordinates the pointer input expects.
CGPoint MiddleInWindow(const UIView& view) {
  const UIKit::CGRect b = view.Bounds();
  return view.ConvertPointToView({b.MidX(), b.MidY()}, nullptr);
}

// Stops at the first view in the subtree that needs layout, so Settle only calls LayoutIfNeeded on
// windows that have pending work.
bool AnyViewNeedsLayout(const UIView& view) {
  if (view.NeedsLayout()) return true;
  for (const auto& child : view.Subviews()) {
    if (AnyViewNeedsLayout(*child)) return true;
  }
  return false;
}

}  // namespace

UIKit::UIWindow& UIKitDriver::Window() const {
  // The key window is looked up again on every call, so a driver built without a window follows
  // whichever window is key at that moment. With neither one, every action throws logic_error.
  UIKit::UIWindow* window = window_ ? window_ : UIKit::UIWindow::KeyWindow();
  if (!window) throw std::logic_error("the UIKit driver has no window to drive");
  return *window;
}

std::vector<std::shared_ptr<UIView>> UIKitDriver::AllViews() const {
  std::vector<std::shared_ptr<UIView>> views;
  // Starts from the window's subviews, so the window itself is never in the list and never matched
  // by Find.
  for (const auto& child : Window().Subviews()) Collect(child, views);
  return views;
}

std::shared_ptr<UIView> UIKitDriver::FindByTag(int tag) const {
  return Find<UIView>([tag](const UIView& view) { return view.Tag() == tag; });
}

std::shared_ptr<UIView> UIKitDriver::FindByText(std::string_view text) const {
  return Find<UIView>([text](const UIView& view) {
    // Checks run in order: label, then button, then text field. A view of any other class never
    // matches.
    if (auto* label = dynamic_cast<const UIKit::UILabel*>(&view)) return label->Text() == text;
    if (auto* button = dynamic_cast<const UIKit::UIButton*>(&view)) return button->CurrentTitle() == text;
    if (auto* field = dynamic_cast<const UIKit::UITextField*>(&view)) {
      // The placeholder counts only while the field is empty, because that is the only time it is
      // shown.
      return field->Text() == text || (field->Text().empty() && field->Placeholder() == text);
    }
    return false;
  });
}

void UIKitDriver::TapAt(CGPoint windowPoint, int taps) {
  SendTaps(windowPoint, taps);
  Settle();
}

void UIKitDriver::SendTaps(CGPoint windowPoint, int taps) {
  UIKit::UIPointerInput pointer;
  // All the taps share one pointer object, so a count above 1 arrives as taps in a row. Window()
  // is resolved again for each press.
  for (int i = 0; i < taps; ++i) {
    pointer.Down(Window(), windowPoint);
    pointer.Up(windowPoint);
  }
}

void UIKitDriver::Tap(const UIView& view, int taps) { TapAt(MiddleInWindow(view), taps); }

void UIKitDriver::TapWithoutSettling(const UIView& view) { SendTaps(MiddleInWindow(view), 1); }

void UIKitDriver::DragInWindow(CGPoint from, CGPoint to, int steps, const std::function<void()>& whilePressed) {
  UIKit::UIPointerInput pointer;
  pointer.Down(Window(), from);
  if (whilePressed) whilePressed();
  // Moves go to i/steps of the way, so the last one lands exactly on `to`. For example, steps 4
  // from (0,0) to (40,0) moves to 10, 20, 30 and 40. With steps of 0 or less the loop never runs,
  // so there is no division by zero and the press lifts straight at `to`.
  for (int i = 1; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    pointer.Move({from.X + (to.X - from.X) * t, from.Y + (to.Y - from.Y) * t});
  }
  pointer.Up(to);
  Settle();
}

void UIKitDriver::Drag(const UIView& view, CGPoint from, CGPoint to, int steps) {
  DragInWindow(view.ConvertPointToView(from, nullptr), view.ConvertPointToView(to, nullptr), steps);
}

void UIKitDriver::PressAndCancel(const UIView& view) {
  UIKit::UIPointerInput pointer;
  pointer.Down(Window(), MiddleInWindow(view));
  pointer.Cancel();
  Settle();
}

bool UIKitDriver::Type(std::string_view text) {
  bool taken = true;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t length = 1;
    while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) ++length;
    // Uses &= so the remaining characters are still sent after one is refused. The result is false
    // if any piece was refused.
    taken &= UIKit::UIKeyboardInput::InsertText(text.substr(i, length));
    i += length;
  }
  Settle();
  return taken;
}

bool UIKitDriver::Return() {
  // Settles even when nothing took the Return, so the effects of earlier input still get flushed.
  const bool taken = ReturnWithoutSettling();
  Settle();
  return taken;
}

bool UIKitDriver::ReturnWithoutSettling() { return UIKit::UIKeyboardInput::Return(); }

bool UIKitDriver::Backspace() {
  const bool taken = UIKit::UIKeyboardInput::DeleteBackward();
  Settle();
  return taken;
}

void UIKitDriver::DeleteAll(const UIKit::UITextField& field) {
  // Stops as soon as the field is empty or a backspace is not taken, so a field that is not the
  // first responder ends the loop at once.
  while (!field.Text().empty() && Backspace()) {
  }
}

void UIKitDriver::Settle() {
  // Bounded: work that keeps re-queueing itself must not hang a test.
  for (int round = 0; round < 100; ++round) {
    // Each round runs queued work first, because that work can mark views as needing layout.
    // Layout can in turn queue more work, which is why the checks repeat.
    PumpUntilIdle();
    bool laidOut = false;
    for (UIKit::UIWindow* window : UIKit::UIWindow::Windows()) {
      if (AnyViewNeedsLayout(*window)) {
        window->LayoutIfNeeded();
        laidOut = true;
      }
    }
    // Done only when a round did no layout and the main run loop has nothing queued. Otherwise
    // another round runs, up to 100.
    if (!laidOut && Foundation::NSRunLoop::Main().QueuedCount() == 0) return;
  }
  // A non-fatal gtest failure: the test goes on with whatever state the last round left behind.
  ADD_FAILURE() << "the main queue and layout did not settle";
}

CoreGraphics::CGImagePtr UIKitDriver::Render(UIKit::CGFloat scale) {
  Settle();
  UIKit::Backends::WindowRenderer renderer;
  // A scale of 0 or below falls back to the main screen's scale.
  return renderer.RenderImage(Window(), scale > 0 ? scale : UIKit::UIScreen::MainScreen().Scale());
}

bool UIKitDriver::RenderToPng(const std::filesystem::path& path, UIKit::CGFloat scale) {
  const auto image = Render(scale);
  // False when nothing was rendered or the PNG write failed.
  return image && image->WritePng(path);
}

}  // namespace MelodeckTest
