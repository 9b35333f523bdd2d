#pragma once
// Stands in for the platform's layer transform: a 4 x 4 matrix applied to
// row vectors (x, y, z, 1), as the platform stores it. Layers are drawn
// flat: only the 2-D part (M11, M12, M21, M22, M41, M42) reaches the screen.

#include "Platform/CoreGraphics/CGAffineTransform.h"

namespace QuartzCore {

using CoreGraphics::CGAffineTransform;
using CoreGraphics::CGFloat;

struct CATransform3D {
  CGFloat M11 = 1, M12 = 0, M13 = 0, M14 = 0;
  CGFloat M21 = 0, M22 = 1, M23 = 0, M24 = 0;
  CGFloat M31 = 0, M32 = 0, M33 = 1, M34 = 0;
  CGFloat M41 = 0, M42 = 0, M43 = 0, M44 = 1;

  static constexpr CATransform3D Identity() noexcept { return {}; }
  static CATransform3D MakeTranslation(CGFloat tx, CGFloat ty, CGFloat tz) noexcept;
  static CATransform3D MakeScale(CGFloat sx, CGFloat sy, CGFloat sz) noexcept;
  // Rotation by `angle` radians about the axis (x, y, z); a zero axis gives
  // the identity.
  static CATransform3D MakeRotation(CGFloat angle, CGFloat x, CGFloat y, CGFloat z) noexcept;
  static CATransform3D MakeAffineTransform(const CGAffineTransform& t) noexcept;

  // This transform followed by `then`.
  CATransform3D Concat(const CATransform3D& then) const noexcept;
  bool IsIdentity() const noexcept { return *this == CATransform3D(); }
  // The 2-D part that drawing uses.
  CGAffineTransform AffineTransform() const noexcept { return {M11, M12, M21, M22, M41, M42}; }

  friend bool operator==(const CATransform3D&, const CATransform3D&) noexcept = default;
};

}  // namespace QuartzCore
