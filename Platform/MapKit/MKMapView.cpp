/*
 * Keeps a visible map rectangle shaped like the view and draws each overlay by scaling the context
 * from map points to screen points. SetRegion, the constructor and bounds changes refit the
 * rectangle through Fitted. DrawRect asks the delegate for an overlay's view the first time it
 * meets that overlay, then caches the view by overlay pointer until RemoveOverlay drops it.
 */
#include "Platform/MapKit/MKMapView.h"

#include <algorithm>

#include "Platform/UIKit/UIGraphics.h"

namespace MapKit {

MKMapView::MKMapView(UIKit::ViewKey key, const UIKit::CGRect& frame) : UIView(key, frame) {
  SetBackgroundColor(UIKit::UIColor::FromRGBA(0.93, 0.92, 0.89, 1));  // plain land
  visible_ = Fitted(visible_);
}

// Keeps the centre and widens the narrower side: a 100 by 100 rect in a 200 by 100 view becomes
// 200 by 100 about the same centre.
MKMapRect MKMapView::Fitted(MKMapRect rect) const noexcept {
  const UIKit::CGSize size = Bounds().Size;
  // An empty view or rectangle comes back unchanged, so the aspect never divides by zero.
  if (size.Width <= 0 || size.Height <= 0 || rect.Size.Width <= 0 || rect.Size.Height <= 0) return rect;
  const double viewAspect = size.Width / size.Height;
  const double centreX = rect.Origin.X + rect.Size.Width / 2, centreY = rect.Origin.Y + rect.Size.Height / 2;
  double width = rect.Size.Width, height = rect.Size.Height;
  if (width / height < viewAspect) {
    width = height * viewAspect;
  } else {
    height = width / viewAspect;
  }
  return {{centreX - width / 2, centreY - height / 2}, {width, height}};
}

void MKMapView::SetRegion(const MKCoordinateRegion& region, bool) {
  const auto& c = region.Center;
  const auto& s = region.Span;
  const MKMapPoint northWest =
      MKMapPointForCoordinate({c.Latitude + s.LatitudeDelta / 2, c.Longitude - s.LongitudeDelta / 2});
  const MKMapPoint southEast =
      MKMapPointForCoordinate({c.Latitude - s.LatitudeDelta / 2, c.Longitude + s.LongitudeDelta / 2});
  // North has the smaller y, so the north-west corner is the origin.
  visible_ = Fitted({northWest, {southEast.X - northWest.X, southEast.Y - northWest.Y}});
  SetNeedsDisplay();
}

void MKMapView::BoundsSizeChanged(UIKit::CGSize oldSize) {
  UIView::BoundsSizeChanged(oldSize);
  visible_ = Fitted(visible_);
}

CGFloat MKMapView::ZoomScale() const noexcept {
  // A 320-point-wide view over a visible width of 2^28 gives 320 / 2^28.
  return visible_.Size.Width > 0 ? Bounds().Width() / visible_.Size.Width : 0;
}

UIKit::CGPoint MKMapView::PointForMapPoint(MKMapPoint point) const noexcept {
  const CGFloat zoom = ZoomScale();
  return {(point.X - visible_.Origin.X) * zoom, (point.Y - visible_.Origin.Y) * zoom};
}

UIKit::CGPoint MKMapView::ConvertCoordinateToPoint(CLLocationCoordinate2D coordinate, const UIKit::UIView* view) const {
  return ConvertPointToView(PointForMapPoint(MKMapPointForCoordinate(coordinate)), view);
}

void MKMapView::AddOverlay(std::shared_ptr<const MKMultiPoint> overlay) {
  if (!overlay) return;
  overlays_.push_back(std::move(overlay));
  SetNeedsDisplay();
}

void MKMapView::RemoveOverlay(const std::shared_ptr<const MKMultiPoint>& overlay) {
  std::erase(overlays_, overlay);
  overlayViews_.erase(overlay.get());
  SetNeedsDisplay();
}

std::shared_ptr<MKOverlayView> MKMapView::ViewForOverlay(const std::shared_ptr<const MKMultiPoint>& overlay) const {
  const auto it = overlayViews_.find(overlay.get());
  return it == overlayViews_.end() ? nullptr : it->second;
}

void MKMapView::DrawRect(const UIKit::CGRect&) {
  auto* context = UIKit::UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGFloat zoom = ZoomScale();
  // Zero zoom means an empty visible rectangle, so nothing is drawn.
  if (!(zoom > 0)) return;
  for (const auto& overlay : overlays_) {
    auto view = ViewForOverlay(overlay);
    if (!view) {
      const auto delegate = delegate_.lock();
      if (!delegate) continue;
      view = delegate->ViewForOverlay(*this, overlay);
      if (!view) continue;
      if (!view->Overlay()) view->SetOverlay(overlay);
      // Caching here is why the delegate is asked only once per overlay.
      overlayViews_[overlay.get()] = view;
    }
    // The overlay view's points are map points from its overlay's corner.
    const MKMapPoint corner = view->MapPointForPoint({0, 0});
    context->SaveGState();
    // Scaling before translating makes the offset count in map points, so a point p of the overlay
    // view lands at (p + corner - visible origin) times zoom.
    context->ScaleCTM(zoom, zoom);
    context->TranslateCTM(corner.X - visible_.Origin.X, corner.Y - visible_.Origin.Y);
    view->DrawMapRect(visible_, zoom, *context);
    context->RestoreGState();
  }
}

}  // namespace MapKit
