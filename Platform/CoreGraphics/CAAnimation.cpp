/*
 * Computes the values an animation draws. ApplyTiming maps linear progress through one of four
 * fixed easing curves, Interpolate mixes two values of the same variant alternative, and
 * CABasicAnimation::ValueAt combines the two from the clock time. Transforms are mixed by
 * splitting each affine part into translation, rotation, scale and shear, mixing those pieces and
 * building the matrix again, with the rotation taking the shorter way round.
 */
#include "Platform/CoreGraphics/CAAnimation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace QuartzCore {
namespace {

// The y of a cubic Bezier easing curve from (0,0) to (1,1) with control
// points (x1, y1) and (x2, y2), at x = t.
CGFloat CubicEase(CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2, CGFloat t) {
  // One coordinate of the cubic Bezier whose end points are 0 and 1: 3u²s·p1 + 3us²·p2 + s³, with
  // u = 1 − s.
  auto coordinate = [](CGFloat p1, CGFloat p2, CGFloat s) {
    const CGFloat u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
  };
  CGFloat lo = 0, hi = 1, s = t;
  // Bisection for the s whose x is t: 40 halvings narrow [0,1] to 2^-40. This needs x to rise with
  // s, which holds for the control points passed below. For EaseInEaseOut at t = 0.5, x(0.5) =
  // 0.1575 + 0.2175 + 0.125 = 0.5, so y = 0.5.
  for (int i = 0; i < 40; ++i) {
    s = (lo + hi) / 2;
    if (coordinate(x1, x2, s) < t) {
      lo = s;
    } else {
      hi = s;
    }
  }
  return coordinate(y1, y2, s);
}

CGFloat Mix(CGFloat a, CGFloat b, CGFloat t) { return a + (b - a) * t; }

struct Decomposed {
  CGFloat tx, ty, rotation, sx, sy, shear;
};

// sx is the length of the first column (A,B) and rotation is its angle. Rotating (C,D) back by
// that angle leaves the shear and sy. A 90° turn (A=0, B=1, C=−1, D=0) gives sx 1, rotation π/2,
// shear 0, sy 1. A zero first column gets no rotation and no shear.
Decomposed Decompose(const CGAffineTransform& m) {
  const CGFloat sx = std::hypot(m.A, m.B);
  const CGFloat rotation = sx == 0 ? 0 : std::atan2(m.B, m.A);
  const CGFloat cs = std::cos(rotation), sn = std::sin(rotation);
  // Undo the rotation to read the remaining scale and shear.
  const CGFloat c = m.C * cs + m.D * sn, d = -m.C * sn + m.D * cs;
  return {m.Tx, m.Ty, rotation, sx, d, sx == 0 ? 0 : c};
}

CGAffineTransform Recompose(const Decomposed& p) {
  const CGFloat cs = std::cos(p.rotation), sn = std::sin(p.rotation);
  // scale/shear matrix [sx 0; shear sy] followed by the rotation.
  const CGAffineTransform local(p.sx, 0, p.shear, p.sy, 0, 0);
  const CGAffineTransform rotate(cs, sn, -sn, cs, p.tx, p.ty);
  return local.Concat(rotate);
}

CATransform3D MixTransforms(const CATransform3D& a, const CATransform3D& b, CGFloat t) {
  const Decomposed da = Decompose(a.AffineTransform()), db = Decompose(b.AffineTransform());
  // The turn is wrapped into [−π, π]: going from 170° to −170° is −340°, which becomes +20°, so
  // the mix passes through 180°.
  CGFloat turn = db.rotation - da.rotation;
  if (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
  if (turn < -std::numbers::pi) turn += 2 * std::numbers::pi;
  const Decomposed mixed{Mix(da.tx, db.tx, t), Mix(da.ty, db.ty, t), da.rotation + turn * t,
                         Mix(da.sx, db.sx, t), Mix(da.sy, db.sy, t), Mix(da.shear, db.shear, t)};
  return CATransform3D::MakeAffineTransform(Recompose(mixed));
}

}  // namespace

CGFloat ApplyTiming(CAMediaTimingFunction timing, CGFloat t) noexcept {
  // Progress outside 0..1 holds at the curve's ends.
  t = std::clamp<CGFloat>(t, 0, 1);
  switch (timing) {
    case CAMediaTimingFunction::Linear: return t;
    case CAMediaTimingFunction::EaseIn: return CubicEase(0.42, 0, 1, 1, t);
    case CAMediaTimingFunction::EaseOut: return CubicEase(0, 0, 0.58, 1, t);
    case CAMediaTimingFunction::EaseInEaseOut: return CubicEase(0.42, 0, 0.58, 1, t);
  }
  // Reached only for a value outside the four enumerators.
  return t;
}

CAAnimationValue Interpolate(const CAAnimationValue& from, const CAAnimationValue& to, CGFloat t) {
  // Values of different kinds are not mixed; the end value is used at once.
  if (from.index() != to.index()) return to;
  switch (from.index()) {
    case 0: return Mix(std::get<0>(from), std::get<0>(to), t);
    case 1: {
      const CGPoint a = std::get<1>(from), b = std::get<1>(to);
      return CGPoint(Mix(a.X, b.X, t), Mix(a.Y, b.Y, t));
    }
    case 2: {
      const CGRect a = std::get<2>(from), b = std::get<2>(to);
      return CGRect(Mix(a.X(), b.X(), t), Mix(a.Y(), b.Y(), t), Mix(a.Width(), b.Width(), t),
                    Mix(a.Height(), b.Height(), t));
    }
    case 3: return MixTransforms(std::get<3>(from), std::get<3>(to), t);
    case 4: {
      const auto& a = std::get<4>(from);
      const auto& b = std::get<4>(to);
      // Example: from none to opaque red at t = 0.5 gives red at alpha 0.5.
      if (!a && !b) return std::optional<CGColor>();
      // A missing colour fades as the other colour at alpha 0.
      const CGColor ca = a ? *a : b->WithAlpha(0), cb = b ? *b : a->WithAlpha(0);
      return std::optional<CGColor>(CGColor(Mix(ca.Red, cb.Red, t), Mix(ca.Green, cb.Green, t),
                                            Mix(ca.Blue, cb.Blue, t), Mix(ca.Alpha, cb.Alpha, t)));
    }
  }
  // Reached only for an index outside the five alternatives.
  return to;
}

CAAnimationValue CABasicAnimation::ValueAt(Foundation::MonoTime now) const {
  // At or before Begin the start value is drawn. A zero or negative Length jumps straight to To,
  // and the division below never sees a zero length.
  if (now <= Begin) return From;
  if (Finished(now) || Length.count() <= 0) return To;
  // Example: Begin 0, Length 200 ms, now 50 ms gives linear progress 0.25 before easing.
  const double linear = std::chrono::duration<double>(now - Begin) / std::chrono::duration<double>(Length);
  return Interpolate(From, To, ApplyTiming(Timing, linear));
}

}  // namespace QuartzCore
