#pragma once
// Stands in for the platform's basic property animation: a layer property
// moving from one value to another over a time span with a timing curve.
// A layer keeps its model value at the end value from the start; the
// animation only changes what is drawn (the presentation value) until it
// ends. Times come from Foundation::CurrentClock().

#include <optional>
#include <variant>

#include "Platform/CoreGraphics/CATransform3D.h"
#include "Platform/CoreGraphics/CGColor.h"
#include "Platform/Foundation/Clock.h"

namespace QuartzCore {

using CoreGraphics::CGColor;
using CoreGraphics::CGPoint;
using CoreGraphics::CGRect;

enum class CAMediaTimingFunction { Linear, EaseIn, EaseOut, EaseInEaseOut };

// The curve's value at linear progress t (0..1).
CGFloat ApplyTiming(CAMediaTimingFunction timing, CGFloat t) noexcept;

enum class CAAnimatableProperty { Opacity, Position, Bounds, Transform, BackgroundColor };

// A property value: opacity as CGFloat, position as CGPoint, bounds as
// CGRect, transform as CATransform3D, background colour as an optional
// colour (none is transparent).
using CAAnimationValue = std::variant<CGFloat, CGPoint, CGRect, CATransform3D, std::optional<CGColor>>;

struct CABasicAnimation {
  CAAnimatableProperty Property = CAAnimatableProperty::Opacity;
  CAAnimationValue From;
  CAAnimationValue To;
  Foundation::MonoTime Begin;
  Foundation::Duration Length{};
  CAMediaTimingFunction Timing = CAMediaTimingFunction::EaseInEaseOut;

  bool Finished(Foundation::MonoTime now) const noexcept { return now >= Begin + Length; }
  // The value drawn at `now`: From before Begin, To after the end.
  CAAnimationValue ValueAt(Foundation::MonoTime now) const;
};

// Interpolates two values of the same kind at eased progress t; transforms
// interpolate their translation, rotation and scale separately.
CAAnimationValue Interpolate(const CAAnimationValue& from, const CAAnimationValue& to, CGFloat t);

}  // namespace QuartzCore
