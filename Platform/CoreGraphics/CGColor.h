#pragma once
// Stands in for the platform's device-RGB colour: four components 0..1,
// not premultiplied. Components outside 0..1 are kept as given and clamped
// only when drawn.

#include <algorithm>

#include "Platform/CoreGraphics/CGGeometry.h"

namespace CoreGraphics {

struct CGColor {
  CGFloat Red = 0, Green = 0, Blue = 0, Alpha = 1;

  constexpr CGColor() noexcept = default;
  constexpr CGColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha = 1) noexcept
      : Red(red), Green(green), Blue(blue), Alpha(alpha) {}

  constexpr CGColor WithAlpha(CGFloat alpha) const noexcept { return {Red, Green, Blue, alpha}; }
  constexpr CGColor Clamped() const noexcept {
    return {std::clamp<CGFloat>(Red, 0, 1), std::clamp<CGFloat>(Green, 0, 1), std::clamp<CGFloat>(Blue, 0, 1),
            std::clamp<CGFloat>(Alpha, 0, 1)};
  }
  friend constexpr bool operator==(const CGColor&, const CGColor&) noexcept = default;
};

}  // namespace CoreGraphics
