#include "Platform/UIKit/UITouch.h"

#include "Platform/UIKit/UIView.h"

namespace UIKit {

UITouch::UITouch(UIWindow* window, CGPoint locationInWindow, int tapCount, double timestamp)
    : window_(window), location_(locationInWindow), previous_(locationInWindow), tapCount_(tapCount),
      timestamp_(timestamp) {}

void UITouch::Update(UITouchPhase phase, CGPoint locationInWindow, double timestamp) {
  previous_ = location_;
  location_ = locationInWindow;
  timestamp_ = timestamp;
  phase_ = phase;
}

CGPoint UITouch::Convert(CGPoint inWindow, const UIView* view) const {
  return view ? view->ConvertPointFromView(inWindow, nullptr) : inWindow;
}

CGPoint UITouch::LocationInView(const UIView* view) const { return Convert(location_, view); }
CGPoint UITouch::PreviousLocationInView(const UIView* view) const { return Convert(previous_, view); }

}  // namespace UIKit
