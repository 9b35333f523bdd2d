#pragma once
// Stands in for the platform's touch: one finger (here: the mouse or a
// test's pointer) from touch-down to lift, with its phase, tap count, the
// view it began in (and the views above that one then) and its location,
// kept in window coordinates.
// Main thread only.

#include <memory>
#include <vector>

#include "Platform/UIKit/UIGeometry.h"

namespace UIKit {

class UIScrollView;
class UIView;
class UIWindow;

enum class UITouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

class UITouch {
 public:
  UITouch(UIWindow* window, CGPoint locationInWindow, int tapCount, double timestamp);

  UITouchPhase Phase() const noexcept { return phase_; }
  int TapCount() const noexcept { return tapCount_; }
  // Seconds on the main clock when the touch last changed.
  double Timestamp() const noexcept { return timestamp_; }
  UIWindow* Window() const noexcept { return window_; }
  // The view hit when the touch began (null when it hit nothing or the view
  // has gone).
  std::shared_ptr<UIView> View() const { return view_.lock(); }

  // Location in `view`'s coordinates (nullptr: the window's).
  CGPoint LocationInView(const UIView* view) const;

  // For the event source: moves the touch along.
  void Update(UITouchPhase phase, CGPoint locationInWindow, double timestamp);
  // For the window: the view the touch's events go to from now on (null:
  // nobody). The views above it now are noted too, so that the responders a
  // view taken out of the window no longer reaches can still hear the touch
  // end.
  void SetView(const std::shared_ptr<UIView>& view);
  // The views above View() when it was set, nearest first (any may have
  // gone or moved since).
  const std::vector<std::weak_ptr<UIView>>& ViewsAbove() const noexcept { return viewsAbove_; }
  // For the window: the scroll view that takes this touch from its view once
  // it moves as a drag (null: none, or it has gone).
  std::shared_ptr<UIScrollView> DragTaker() const { return dragTaker_.lock(); }
  void SetDragTaker(const std::shared_ptr<UIScrollView>& scrollView) { dragTaker_ = scrollView; }

 private:
  UIWindow* window_;
  std::weak_ptr<UIView> view_;
  std::vector<std::weak_ptr<UIView>> viewsAbove_;
  std::weak_ptr<UIScrollView> dragTaker_;
  CGPoint location_;
  int tapCount_;
  double timestamp_;
  UITouchPhase phase_ = UITouchPhase::Began;
};

using UITouchSet = std::vector<std::shared_ptr<UITouch>>;

}  // namespace UIKit
