#pragma once
// Stands in for the platform's gradient layer: a layer whose contents are a
// linear gradient across its bounds, drawn fresh each frame (no cached
// pixels). Start and end points are fractions of the bounds, top to bottom
// by default. With a corner radius the gradient keeps to the rounded shape.

#include <vector>

#include "Platform/CoreGraphics/CALayer.h"

namespace QuartzCore {

class CAGradientLayer : public CALayer {
 public:
  const std::vector<CGColor>& Colors() const noexcept { return colors_; }
  // An empty list draws nothing.
  void SetColors(std::vector<CGColor> colors);
  // Stop locations 0..1, one per colour; empty spreads them evenly.
  const std::vector<CGFloat>& Locations() const noexcept { return locations_; }
  void SetLocations(std::vector<CGFloat> locations);
  CGPoint StartPoint() const noexcept { return start_; }
  void SetStartPoint(CGPoint point);
  CGPoint EndPoint() const noexcept { return end_; }
  void SetEndPoint(CGPoint point);

 protected:
  void RenderContents(CGContext& context, CGFloat scale) override;

 private:
  std::vector<CGColor> colors_;
  std::vector<CGFloat> locations_;
  CGPoint start_{0.5, 0};
  CGPoint end_{0.5, 1};
};

}  // namespace QuartzCore
