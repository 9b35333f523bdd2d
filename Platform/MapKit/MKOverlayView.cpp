/*
 * Converts between map points and the overlay view's drawing space by subtracting or adding the
 * bound overlay's bounding-rectangle origin, so the two conversions undo each other.
 */
#include "Platform/MapKit/MKOverlayView.h"

namespace MapKit {

// Without an overlay the origin is a value-initialized MKMapPoint{}.
MKMapPoint MKOverlayView::Origin() const noexcept { return overlay_ ? overlay_->BoundingMapRect().Origin : MKMapPoint{}; }

CoreGraphics::CGPoint MKOverlayView::PointForMapPoint(MKMapPoint point) const noexcept {
  const MKMapPoint origin = Origin();
  // For example, with the origin at (100, 200), the map point (150, 260) becomes the view point
  // (50, 60).
  return {point.X - origin.X, point.Y - origin.Y};
}

MKMapPoint MKOverlayView::MapPointForPoint(CoreGraphics::CGPoint point) const noexcept {
  const MKMapPoint origin = Origin();
  return {point.X + origin.X, point.Y + origin.Y};
}

void MKOverlayView::DrawMapRect(const MKMapRect&, CGFloat, CoreGraphics::CGContext&) {}

}  // namespace MapKit
