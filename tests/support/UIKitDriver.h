#pragma once
// Drives a view tree the way a user would, for tests: find views by class,
// tag or text; tap, type and drag through the real event path (the shared
// application, the window, hit testing, the responder chain); settle the
// main queue and layout; render the window to an image or a PNG file.
//
//   MelodeckTest::UIKitDriver ui(window.get());
//   ui.Tap(*ui.FindByText("Sign in"));
//   ui.Type("alice");
//   ui.Return();
//   ui.Settle();
//
// Each Tap is a fresh gesture (tap count 1) unless asked for more taps.
// Main thread only (the test's thread, see MainQueueFixture).

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "Platform/CoreGraphics/CGImage.h"
#include "Platform/UIKit/UIWindow.h"

namespace UIKit {
class UITextField;
}

namespace MelodeckTest {

class UIKitDriver {
 public:
  // Drives `window`, or the key window at each call when null.
  explicit UIKitDriver(UIKit::UIWindow* window = nullptr) : window_(window) {}

  UIKit::UIWindow& Window() const;

  // Depth-first, front to back in subview order, over the window's tree
  // (hidden views included).
  template <typename T = UIKit::UIView>
  std::shared_ptr<T> Find(const std::function<bool(const T&)>& match = {}) const {
    for (const auto& view : AllViews()) {
      auto typed = std::dynamic_pointer_cast<T>(view);
      if (typed && (!match || match(*typed))) return typed;
    }
    return nullptr;
  }
  template <typename T = UIKit::UIView>
  std::vector<std::shared_ptr<T>> FindAll() const {
    std::vector<std::shared_ptr<T>> found;
    for (const auto& view : AllViews()) {
      if (auto typed = std::dynamic_pointer_cast<T>(view)) found.push_back(typed);
    }
    return found;
  }
  std::shared_ptr<UIKit::UIView> FindByTag(int tag) const;
  // A label with this text, a button with this current title or a text field
  // with this text or placeholder.
  std::shared_ptr<UIKit::UIView> FindByText(std::string_view text) const;
  std::vector<std::shared_ptr<UIKit::UIView>> AllViews() const;

  // Taps the middle of `view` (`taps` taps in a row), or a window point.
  void Tap(const UIKit::UIView& view, int taps = 1);
  void TapAt(UIKit::CGPoint windowPoint, int taps = 1);
  // A tap that does not settle: what the action did at once is there to
  // look at, and what it left to the main queue (the outcome of work it
  // started on another thread, however quick) has not run yet.
  void TapWithoutSettling(const UIKit::UIView& view);
  // Presses at `from` and moves in `steps` steps to `to` before lifting;
  // points in `view`'s coordinates (or the window's). `whilePressed` runs
  // after the press and before the first move (what changes under a finger).
  void Drag(const UIKit::UIView& view, UIKit::CGPoint from, UIKit::CGPoint to, int steps = 4);
  void DragInWindow(UIKit::CGPoint from, UIKit::CGPoint to, int steps = 4,
                    const std::function<void()>& whilePressed = {});
  // A press that is cancelled instead of lifted.
  void PressAndCancel(const UIKit::UIView& view);

  // Keyboard input to the key window's first responder, one character at a
  // time; false when no responder takes text.
  bool Type(std::string_view text);
  bool Return();
  bool Backspace();
  // Backspace until `field` (the first responder) holds nothing.
  void DeleteAll(const UIKit::UITextField& field);
  // Return without settling, as TapWithoutSettling.
  bool ReturnWithoutSettling();

  // Runs queued work, due timers and layout until nothing is left to do.
  void Settle();

  // Settles, then draws the window at `scale` (0: the main screen's scale).
  CoreGraphics::CGImagePtr Render(UIKit::CGFloat scale = 0);
  bool RenderToPng(const std::filesystem::path& path, UIKit::CGFloat scale = 0);

 private:
  // A fresh pointer's taps at a window point, without settling.
  void SendTaps(UIKit::CGPoint windowPoint, int taps);

  UIKit::UIWindow* window_;
};

}  // namespace MelodeckTest
