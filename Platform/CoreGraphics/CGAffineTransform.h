#pragma once
// Stands in for the platform's 2-D affine transform: the matrix
//   | A  B  0 |
//   | C  D  0 |
//   | Tx Ty 1 |
// applied to row vectors, so a point maps to (A x + C y + Tx, B x + D y + Ty).

#include <optional>

#include "Platform/CoreGraphics/CGGeometry.h"

namespace CoreGraphics {

struct CGAffineTransform {
  CGFloat A = 1, B = 0, C = 0, D = 1, Tx = 0, Ty = 0;

  constexpr CGAffineTransform() noexcept = default;
  constexpr CGAffineTransform(CGFloat a, CGFloat b, CGFloat c, CGFloat d, CGFloat tx, CGFloat ty) noexcept
      : A(a), B(b), C(c), D(d), Tx(tx), Ty(ty) {}

  static constexpr CGAffineTransform MakeIdentity() noexcept { return {}; }
  static constexpr CGAffineTransform MakeTranslation(CGFloat tx, CGFloat ty) noexcept {
    return {1, 0, 0, 1, tx, ty};
  }
  static constexpr CGAffineTransform MakeScale(CGFloat sx, CGFloat sy) noexcept { return {sx, 0, 0, sy, 0, 0}; }
  // Rotation by `angle` radians; positive turns +x towards +y.
  static CGAffineTransform MakeRotation(CGFloat angle) noexcept;

  constexpr bool IsIdentity() const noexcept { return *this == CGAffineTransform(); }

  // This transform followed by `then`.
  constexpr CGAffineTransform Concat(const CGAffineTransform& then) const noexcept {
    return {A * then.A + B * then.C,          A * then.B + B * then.D,
            C * then.A + D * then.C,          C * then.B + D * then.D,
            Tx * then.A + Ty * then.C + then.Tx, Tx * then.B + Ty * then.D + then.Ty};
  }
  // Translation, scale or rotation applied before this transform.
  constexpr CGAffineTransform Translate(CGFloat tx, CGFloat ty) const noexcept {
    return MakeTranslation(tx, ty).Concat(*this);
  }
  constexpr CGAffineTransform Scale(CGFloat sx, CGFloat sy) const noexcept { return MakeScale(sx, sy).Concat(*this); }
  CGAffineTransform Rotate(CGFloat angle) const noexcept { return MakeRotation(angle).Concat(*this); }
  // The inverse, or nothing for a singular matrix.
  std::optional<CGAffineTransform> Inverted() const noexcept;

  constexpr CGPoint Apply(CGPoint p) const noexcept { return {A * p.X + C * p.Y + Tx, B * p.X + D * p.Y + Ty}; }
  constexpr CGSize Apply(CGSize s) const noexcept { return {A * s.Width + C * s.Height, B * s.Width + D * s.Height}; }
  // The bounding box of the transformed rectangle.
  CGRect Apply(const CGRect& r) const noexcept;

  friend constexpr bool operator==(const CGAffineTransform&, const CGAffineTransform&) noexcept = default;
};

}  // namespace CoreGraphics
