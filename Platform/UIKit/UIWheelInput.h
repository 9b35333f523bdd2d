#pragma once
// Delivers the scrolling of a mouse wheel or a touchpad (the window
// backend's) to the view under the pointer: the deepest view there that
// takes touches is asked first (UIView::ScrollWheel), then each superview
// in turn, until one scrolls. A view that covers what is below it (an
// alert's backdrop) lets nothing through. Main thread only.

#include "Platform/UIKit/UIWindow.h"

namespace UIKit {

struct UIWheelInput {
  // How far one notch of a wheel scrolls: about three rows of a list.
  static constexpr CGFloat kPointsPerNotch = 3 * 44;

  // `point` in the window's coordinates; `delta` in points, positive on
  // towards the content's right and bottom. Returns whether a view scrolled.
  static bool Scroll(UIWindow& window, CGPoint point, CGPoint delta);
};

}  // namespace UIKit
