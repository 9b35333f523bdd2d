#pragma once
// Stands in for the platform's screen: one phone-sized main screen of
// 320 x 480 points with a 20-point status bar, at scale 1 or 2 (pixels per
// point; settable, e.g. by tests and the window backend). Main thread only.

#include "Platform/UIKit/UIGeometry.h"

namespace UIKit {

class UIScreen {
 public:
  static UIScreen& MainScreen();

  CGRect Bounds() const noexcept { return {0, 0, 320, 480}; }
  // The bounds less the status bar.
  CGRect ApplicationFrame() const noexcept { return {0, 20, 320, 460}; }
  CGFloat Scale() const noexcept { return scale_; }
  // 1 or 2; other values are rounded to the nearer of them.
  void SetScale(CGFloat scale) noexcept { scale_ = scale >= 1.5 ? 2 : 1; }

 private:
  UIScreen() = default;
  CGFloat scale_ = 1;
};

}  // namespace UIKit
