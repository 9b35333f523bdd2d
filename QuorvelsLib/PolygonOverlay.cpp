/*
 * Draws one polygon or a list of them, each through the shared outline and two-pass drawing with
 * even-odd filling. DrawMapRect ignores the rectangle it is asked for and draws every shape whole.
 * Null entries in the list are skipped, and a polygon of fewer than 3 points draws nothing.
 */
#include "QuorvelsLib/PolygonOverlay.h"

#include "QuorvelsLib/OverlayShapePath.h"
namespace QuorvelsLib {

PolygonOverlay::PolygonOverlay(UIKit::ViewKey key, std::shared_ptr<const MapKit::MKPolygon> polygon)
    : MKPolygonView(key), polygon_(std::move(polygon)) {}

PolygonOverlay::PolygonOverlay(UIKit::ViewKey key, PolygonList polygons)
    : MKPolygonView(key), polygons_(std::move(polygons)) {}

std::optional<CoreGraphics::CGPath> PolygonOverlay::CreatePath(const MapKit::MKPolygon& polygon) const {
  return OverlayShapePath(*this, polygon);
}

void PolygonOverlay::DrawShape(const MapKit::MKPolygon& polygon, MapKit::CGFloat zoomScale,
                               CoreGraphics::CGContext& context) const {
  if (const auto path = CreatePath(polygon)) {
    // Even-odd filling leaves holes where the outline crosses itself, and the stroke pass then
    // draws the edge.
    DrawOverlayShape(*this, *path, CoreGraphics::CGPathDrawingMode::EOFill, zoomScale, context);
  }
}

void PolygonOverlay::DrawMapRect(const MapKit::MKMapRect&, MapKit::CGFloat zoomScale, CoreGraphics::CGContext& context) {
  if (polygon_) {
    DrawShape(*polygon_, zoomScale, context);
  } else if (polygons_) {
    for (const auto& shape : *polygons_) {
      if (shape) DrawShape(*shape, zoomScale, context);
    }
  }
}

}  // namespace QuorvelsLib
