/*
 * Draws one polyline or a list of them through the shared outline code, stroking in both passes so
 * that no area is filled. Each DrawMapRect logs three lines and sets round joins before drawing.
 * It draws every shape whole, whatever rectangle is asked for. Null list entries and lines of
 * fewer than 3 points draw nothing.
 */
#include "QuorvelsLib/PolylineOverlay.h"

#include "Platform/Foundation/Log.h"
#include "QuorvelsLib/OverlayShapePath.h"

namespace QuorvelsLib {
namespace {

// The first of the three log lines of each drawing.
constexpr const char* kDrawLabel = "Polyline draw";

}  // namespace

PolylineOverlay::PolylineOverlay(UIKit::ViewKey key, std::shared_ptr<const MapKit::MKPolyline> polyline)
    : MKPolylineView(key), polyline_(std::move(polyline)) {}

PolylineOverlay::PolylineOverlay(UIKit::ViewKey key, PolylineList polylines)
    : MKPolylineView(key), polylines_(std::move(polylines)) {}

std::optional<CoreGraphics::CGPath> PolylineOverlay::CreatePath(const MapKit::MKPolyline& polyline) const {
  return OverlayShapePath(*this, polyline);
}

void PolylineOverlay::DrawShape(const MapKit::MKPolyline& polyline, MapKit::CGFloat zoomScale,
                                CoreGraphics::CGContext& context) const {
  // The first pass strokes too, under the fill attributes.
  if (const auto path = CreatePath(polyline)) {
    DrawOverlayShape(*this, *path, CoreGraphics::CGPathDrawingMode::Stroke, zoomScale, context);
  }
}

void PolylineOverlay::DrawMapRect(const MapKit::MKMapRect&, MapKit::CGFloat zoomScale, CoreGraphics::CGContext& context) {
  Foundation::Log(kDrawLabel);
  Foundation::Log(zoomScale);
  Foundation::Log(MapKit::MKRoadWidthAtZoomScale(zoomScale));
  // Set on the view before drawing, so the stroke settings that the view applies to the context in
  // the second pass carry round joins.
  SetLineJoin(CoreGraphics::CGLineJoin::Round);
  if (polyline_) {
    DrawShape(*polyline_, zoomScale, context);
  } else if (polylines_) {
    for (const auto& shape : *polylines_) {
      if (shape) DrawShape(*shape, zoomScale, context);
    }
  }
}

}  // namespace QuorvelsLib
