#pragma once
// Stands in for the platform's overlay view that fills and strokes a path:
// the drawing attributes (colours, line width, join, cap, miter limit,
// dash) and the two calls that put them into a context for a zoom scale.
// Widths and dash lengths are in screen points; the context draws in map
// points, so they are divided by the zoom scale. Main thread only.

#include <vector>

#include "Platform/MapKit/MKOverlayView.h"
#include "Platform/UIKit/UIColor.h"

namespace MapKit {

class MKOverlayPathView : public MKOverlayView {
 public:
  using MKOverlayView::MKOverlayView;

  const UIKit::UIColorPtr& FillColor() const noexcept { return fillColor_; }
  void SetFillColor(UIKit::UIColorPtr color) { fillColor_ = std::move(color); }
  const UIKit::UIColorPtr& StrokeColor() const noexcept { return strokeColor_; }
  void SetStrokeColor(UIKit::UIColorPtr color) { strokeColor_ = std::move(color); }
  CGFloat LineWidth() const noexcept { return lineWidth_; }
  void SetLineWidth(CGFloat width) noexcept { lineWidth_ = width; }
  CoreGraphics::CGLineJoin LineJoin() const noexcept { return lineJoin_; }
  void SetLineJoin(CoreGraphics::CGLineJoin join) noexcept { lineJoin_ = join; }
  CoreGraphics::CGLineCap LineCap() const noexcept { return lineCap_; }
  void SetLineCap(CoreGraphics::CGLineCap cap) noexcept { lineCap_ = cap; }
  CGFloat MiterLimit() const noexcept { return miterLimit_; }
  void SetMiterLimit(CGFloat limit) noexcept { miterLimit_ = limit; }
  CGFloat LineDashPhase() const noexcept { return dashPhase_; }
  void SetLineDashPhase(CGFloat phase) noexcept { dashPhase_ = phase; }
  const std::vector<CGFloat>& LineDashPattern() const noexcept { return dashPattern_; }
  void SetLineDashPattern(std::vector<CGFloat> pattern) { dashPattern_ = std::move(pattern); }

  // The fill colour (clear when unset).
  void ApplyFillPropertiesToContext(CoreGraphics::CGContext& context, CGFloat zoomScale) const;
  // The stroke colour (clear when unset), width, join, cap, miter limit and
  // dash, widths and dash over the zoom scale.
  void ApplyStrokePropertiesToContext(CoreGraphics::CGContext& context, CGFloat zoomScale) const;

 private:
  UIKit::UIColorPtr fillColor_;
  UIKit::UIColorPtr strokeColor_;
  CGFloat lineWidth_ = 0;
  CoreGraphics::CGLineJoin lineJoin_ = CoreGraphics::CGLineJoin::Round;
  CoreGraphics::CGLineCap lineCap_ = CoreGraphics::CGLineCap::Round;
  CGFloat miterLimit_ = 10;
  CGFloat dashPhase_ = 0;
  std::vector<CGFloat> dashPattern_;
};

}  // namespace MapKit
