/*
 * Builds 4 x 4 layer transforms from a translation, a scale, a rotation about an axis or a 2-D
 * affine transform, and composes two of them. Each builder starts from the default identity and
 * overwrites only the entries it needs, so every other entry stays as in the identity. Concat
 * multiplies this matrix on the left of the other, which for row vectors means this transform acts
 * first.
 */
#include "Platform/CoreGraphics/CATransform3D.h"

#include <cmath>

namespace QuartzCore {

// With row vectors (x, y, z, 1), the bottom row adds the offsets, so (1, 2, 3) moved by (5, 0, 0)
// becomes (6, 2, 3).
CATransform3D CATransform3D::MakeTranslation(CGFloat tx, CGFloat ty, CGFloat tz) noexcept {
  CATransform3D t;
  t.M41 = tx;
  t.M42 = ty;
  t.M43 = tz;
  return t;
}

CATransform3D CATransform3D::MakeScale(CGFloat sx, CGFloat sy, CGFloat sz) noexcept {
  CATransform3D t;
  t.M11 = sx;
  t.M22 = sy;
  t.M33 = sz;
  return t;
}

CATransform3D CATransform3D::MakeRotation(CGFloat angle, CGFloat x, CGFloat y, CGFloat z) noexcept {
  const CGFloat length = std::sqrt(x * x + y * y + z * z);
  // A zero-length axis would divide by zero below, so the identity is returned instead.
  if (length == 0) return {};
  x /= length;
  y /= length;
  z /= length;
  // Axis-angle rotation on the unit axis. Example: angle pi/2 about (0, 0, 1) gives M11 = 0, M12 =
  // 1, M21 = -1, so (1, 0, 0) maps to (0, 1, 0).
  const CGFloat c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  CATransform3D r;
  r.M11 = t * x * x + c;
  r.M12 = t * x * y + s * z;
  r.M13 = t * x * z - s * y;
  r.M21 = t * x * y - s * z;
  r.M22 = t * y * y + c;
  r.M23 = t * y * z + s * x;
  r.M31 = t * x * z + s * y;
  r.M32 = t * y * z - s * x;
  r.M33 = t * z * z + c;
  return r;
}

// The z row and column stay identity, so AffineTransform() returns the same six values.
CATransform3D CATransform3D::MakeAffineTransform(const CGAffineTransform& a) noexcept {
  CATransform3D t;
  t.M11 = a.A;
  t.M12 = a.B;
  t.M21 = a.C;
  t.M22 = a.D;
  t.M41 = a.Tx;
  t.M42 = a.Ty;
  return t;
}

CATransform3D CATransform3D::Concat(const CATransform3D& b) const noexcept {
  const CGFloat a[4][4] = {{M11, M12, M13, M14}, {M21, M22, M23, M24}, {M31, M32, M33, M34}, {M41, M42, M43, M44}};
  const CGFloat m[4][4] = {{b.M11, b.M12, b.M13, b.M14},
                           {b.M21, b.M22, b.M23, b.M24},
                           {b.M31, b.M32, b.M33, b.M34},
                           {b.M41, b.M42, b.M43, b.M44}};
  CGFloat r[4][4];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      // Row i of this times column j of the other.
      r[i][j] = a[i][0] * m[0][j] + a[i][1] * m[1][j] + a[i][2] * m[2][j] + a[i][3] * m[3][j];
    }
  }
  return {r[0][0], r[0][1], r[0][2], r[0][3], r[1][0], r[1][1], r[1][2], r[1][3],
          r[2][0], r[2][1], r[2][2], r[2][3], r[3][0], r[3][1], r[3][2], r[3][3]};
}

}  // namespace QuartzCore
