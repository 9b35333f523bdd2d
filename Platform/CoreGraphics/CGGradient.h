#pragma once
// Stands in for the platform's gradient: colour stops at locations 0..1
// (device RGB). Immutable once made. A context draws it linearly or
// radially across its whole clip.

#include <span>
#include <vector>

#include "Platform/CoreGraphics/CGColor.h"

namespace CoreGraphics {

// Whether the end colours continue before the start and after the end.
enum CGGradientDrawingOptions : unsigned {
  kCGGradientDrawsBeforeStartLocation = 1,
  kCGGradientDrawsAfterEndLocation = 2,
};

class CGGradient {
 public:
  struct Stop {
    CGFloat Location;
    CGColor Color;
  };

  // Colours with their locations; with no locations the stops are spread
  // evenly from 0 to 1. Fewer locations than colours: the extra colours are
  // spread the same way.
  CGGradient(std::span<const CGColor> colors, std::span<const CGFloat> locations = {});
  // From flat RGBA components (four per stop), as the platform takes them.
  static CGGradient FromComponents(std::span<const CGFloat> components, std::span<const CGFloat> locations = {});

  const std::vector<Stop>& Stops() const noexcept { return stops_; }

 private:
  std::vector<Stop> stops_;
};

}  // namespace CoreGraphics
