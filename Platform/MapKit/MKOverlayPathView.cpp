/*
 * Loads an overlay path view's fill or stroke attributes into a context, converting screen-point
 * widths to map points.
 */
#include "Platform/MapKit/MKOverlayPathView.h"

namespace MapKit {

void MKOverlayPathView::ApplyFillPropertiesToContext(CoreGraphics::CGContext& context, CGFloat) const {
  context.SetFillColor(fillColor_ ? fillColor_->CGColor() : CoreGraphics::CGColor(0, 0, 0, 0));
}

void MKOverlayPathView::ApplyStrokePropertiesToContext(CoreGraphics::CGContext& context, CGFloat zoomScale) const {
  // A width of 2 at zoom 0.5 becomes 4 map points; a zoom that is not positive leaves lengths as
  // given.
  const CGFloat perPoint = zoomScale > 0 ? 1 / zoomScale : 1;
  context.SetStrokeColor(strokeColor_ ? strokeColor_->CGColor() : CoreGraphics::CGColor(0, 0, 0, 0));
  context.SetLineWidth(lineWidth_ * perPoint);
  context.SetLineJoin(lineJoin_);
  context.SetLineCap(lineCap_);
  context.SetMiterLimit(miterLimit_);
  // Scaling a copy keeps the stored pattern in screen points.
  std::vector<CGFloat> dash = dashPattern_;
  for (CGFloat& length : dash) length *= perPoint;
  context.SetLineDash(dashPhase_ * perPoint, dash);
}

}  // namespace MapKit
