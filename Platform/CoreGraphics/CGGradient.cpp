/*
 * Builds the stop list by pairing each colour with its given location, or an evenly spread one,
 * and then orders the stops by location.
 */
#include "Platform/CoreGraphics/CGGradient.h"

#include <algorithm>

namespace CoreGraphics {

CGGradient::CGGradient(std::span<const CGColor> colors, std::span<const CGFloat> locations) {
  const std::size_t count = colors.size();
  stops_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // For example, with three colours and no locations the stops are 0, 0.5 and 1. A single colour
    // sits at 0.
    const CGFloat spread = count > 1 ? static_cast<CGFloat>(i) / static_cast<CGFloat>(count - 1) : 0;
    stops_.push_back({i < locations.size() ? locations[i] : spread, colors[i]});
  }
  // The sort is stable, so colours that share a location keep the order they were given in.
  std::stable_sort(stops_.begin(), stops_.end(), [](const Stop& a, const Stop& b) { return a.Location < b.Location; });
}

CGGradient CGGradient::FromComponents(std::span<const CGFloat> components, std::span<const CGFloat> locations) {
  std::vector<CGColor> colors;
  // A group of fewer than four trailing components is dropped, so ten components give two colours.
  for (std::size_t i = 0; i + 3 < components.size(); i += 4) {
    colors.emplace_back(components[i], components[i + 1], components[i + 2], components[i + 3]);
  }
  return CGGradient(colors, locations);
}

}  // namespace CoreGraphics
