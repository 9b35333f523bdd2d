/*
 * Each setter replaces one gradient parameter and calls Changed(), so the layer gets a new content
 * version and is drawn again. RenderContents draws the base layer's contents first. It then clips
 * to the rounded bounds and paints the gradient over them, carrying the end colours on past the
 * start and end points.
 */
#include "Platform/CoreGraphics/CAGradientLayer.h"

#include "Platform/CoreGraphics/RoundedRect.h"

namespace QuartzCore {

void CAGradientLayer::SetColors(std::vector<CGColor> colors) {
  colors_ = std::move(colors);
  Changed();
}

void CAGradientLayer::SetLocations(std::vector<CGFloat> locations) {
  locations_ = std::move(locations);
  Changed();
}

void CAGradientLayer::SetStartPoint(CGPoint point) {
  start_ = point;
  Changed();
}

void CAGradientLayer::SetEndPoint(CGPoint point) {
  end_ = point;
  Changed();
}

void CAGradientLayer::RenderContents(CGContext& context, CGFloat scale) {
  CALayer::RenderContents(context, scale);
  if (colors_.empty()) return;
  const CGRect b = Bounds();
  cairo_t* cr = context.Cairo();
  // Save and restore keep the clip from reaching later drawing in the same context.
  cairo_save(cr);
  cairo_new_path(cr);
  CoreGraphics::AddRoundedRect(cr, b, CornerRadius());
  cairo_clip(cr);
  const CoreGraphics::CGGradient gradient(colors_, locations_);
  // With bounds (0,0,100,40), the default points (0.5,0) and (0.5,1) run from (50,0) to (50,40).
  const CGPoint from(b.X() + start_.X * b.Width(), b.Y() + start_.Y * b.Height());
  const CGPoint to(b.X() + end_.X * b.Width(), b.Y() + end_.Y * b.Height());
  context.DrawLinearGradient(gradient, from, to,
                             CoreGraphics::kCGGradientDrawsBeforeStartLocation |
                                 CoreGraphics::kCGGradientDrawsAfterEndLocation);
  cairo_restore(cr);
}

}  // namespace QuartzCore
