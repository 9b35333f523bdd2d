/*
 * Holds the out-of-line parts of the 2-D affine transform: rotation, inversion and the bounding
 * box of a mapped rectangle.
 */
#include "Platform/CoreGraphics/CGAffineTransform.h"

#include <algorithm>
#include <cmath>

namespace CoreGraphics {

CGAffineTransform CGAffineTransform::MakeRotation(CGFloat angle) noexcept {
  const CGFloat c = std::cos(angle), s = std::sin(angle);
  // The point (1, 0) maps to (c, s); at pi/2 that is (0, 1).
  return {c, s, -s, c, 0, 0};
}

std::optional<CGAffineTransform> CGAffineTransform::Inverted() const noexcept {
  const CGFloat det = A * D - B * C;
  // A NaN or infinite determinant fails isfinite, so it is treated as singular.
  if (det == 0 || !std::isfinite(det)) return std::nullopt;
  const CGFloat a = D / det, b = -B / det, c = -C / det, d = A / det;
  // The inverse offset is -(Tx, Ty) mapped through the inverse 2 x 2 part; a translation by (5, 3)
  // inverts to (-5, -3).
  return CGAffineTransform(a, b, c, d, -(Tx * a + Ty * c), -(Tx * b + Ty * d));
}

CGRect CGAffineTransform::Apply(const CGRect& r) const noexcept {
  // Standardizing turns negative sizes into true corners; all four corners are mapped because
  // rotation or shear leaves the result unaligned.
  const CGRect s = r.Standardized();
  const CGPoint corners[] = {Apply(CGPoint(s.MinX(), s.MinY())), Apply(CGPoint(s.MaxX(), s.MinY())),
                             Apply(CGPoint(s.MinX(), s.MaxY())), Apply(CGPoint(s.MaxX(), s.MaxY()))};
  CGFloat x0 = corners[0].X, x1 = x0, y0 = corners[0].Y, y1 = y0;
  for (const auto& p : corners) {
    x0 = std::min(x0, p.X);
    x1 = std::max(x1, p.X);
    y0 = std::min(y0, p.Y);
    y1 = std::max(y1, p.Y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace CoreGraphics
