/*
 * Holds an event's type, subtype, time and touches, and picks out touches by each touch's view.
 */
#include "Platform/UIKit/UIEvent.h"

#include "Platform/UIKit/UIView.h"

namespace UIKit {

UITouchSet UIEvent::TouchesForView(const UIView* view) const {
  UITouchSet result;
  for (const auto& touch : touches_) {
    if (touch->View().get() == view) result.push_back(touch);
  }
  return result;
}

}  // namespace UIKit
