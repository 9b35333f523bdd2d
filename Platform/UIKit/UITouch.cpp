/*
 * Keeps one touch's state: Update moves it along in window coordinates, SetView records its target
 * and the views above it, and LocationInView converts on demand.
 */
#include "Platform/UIKit/UITouch.h"

#include "Platform/UIKit/UIView.h"

namespace UIKit {

UITouch::UITouch(UIWindow* window, CGPoint locationInWindow, int tapCount, double timestamp)
    : window_(window), location_(locationInWindow), tapCount_(tapCount), timestamp_(timestamp) {}

void UITouch::Update(UITouchPhase phase, CGPoint locationInWindow, double timestamp) {
  location_ = locationInWindow;
  timestamp_ = timestamp;
  phase_ = phase;
}

void UITouch::SetView(const std::shared_ptr<UIView>& view) {
  view_ = view;
  viewsAbove_.clear();
  // Walks the superview back-pointers upward, nearest first; a null view leaves the list empty.
  for (UIView* above = view ? view->Superview() : nullptr; above; above = above->Superview()) {
    viewsAbove_.push_back(above->SharedView());
  }
}

CGPoint UITouch::LocationInView(const UIView* view) const {
  return view ? view->ConvertPointFromView(location_, nullptr) : location_;
}

}  // namespace UIKit
