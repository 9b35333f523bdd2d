#pragma once
// The geometry value types the toolkit speaks in (from CoreGraphics), and
// edge insets.

#include <ostream>

#include "Platform/CoreGraphics/CGAffineTransform.h"
#include "Platform/CoreGraphics/CGGeometry.h"

namespace UIKit {

using CoreGraphics::CGAffineTransform;
using CoreGraphics::CGFloat;
using CoreGraphics::CGPoint;
using CoreGraphics::CGRect;
using CoreGraphics::CGSize;

struct UIEdgeInsets {
  CGFloat Top = 0, Left = 0, Bottom = 0, Right = 0;

  constexpr UIEdgeInsets() noexcept = default;
  constexpr UIEdgeInsets(CGFloat top, CGFloat left, CGFloat bottom, CGFloat right) noexcept
      : Top(top), Left(left), Bottom(bottom), Right(right) {}
  static constexpr UIEdgeInsets Zero() noexcept { return {}; }

  // `rect` made smaller by the insets (negative insets grow it).
  constexpr CGRect InsetRect(const CGRect& rect) const noexcept {
    return {rect.X() + Left, rect.Y() + Top, rect.Width() - Left - Right, rect.Height() - Top - Bottom};
  }
  friend constexpr bool operator==(const UIEdgeInsets&, const UIEdgeInsets&) noexcept = default;
};

std::ostream& operator<<(std::ostream& out, const UIEdgeInsets& insets);

}  // namespace UIKit
