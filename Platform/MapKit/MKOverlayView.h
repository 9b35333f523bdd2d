#pragma once
// Stands in for the platform's overlay view: what draws one overlay on a
// map. The map view (MKMapView) asks its delegate for one per overlay and
// calls DrawMapRect inside its own drawing, with the context's transform
// set so that this view's points (map points measured from the overlay's
// bounding rectangle's origin, see PointForMapPoint) land where they lie on
// the map. Main thread only.

#include <memory>

#include "Platform/CoreGraphics/CGContext.h"
#include "Platform/MapKit/MKMultiPoint.h"
#include "Platform/UIKit/UIView.h"

namespace MapKit {

class MKOverlayView : public UIKit::UIView {
 public:
  // Not bound to an overlay: the map view binds it when it takes the view.
  MKOverlayView(UIKit::ViewKey key) : UIView(key) {}
  explicit MKOverlayView(UIKit::ViewKey key, std::shared_ptr<const MKMultiPoint> overlay)
      : UIView(key), overlay_(std::move(overlay)) {}

  const std::shared_ptr<const MKMultiPoint>& Overlay() const noexcept { return overlay_; }
  void SetOverlay(std::shared_ptr<const MKMultiPoint> overlay) { overlay_ = std::move(overlay); }

  // The map point in this view's drawing space: its offset from the
  // overlay's bounding rectangle (from the world's origin without one).
  CoreGraphics::CGPoint PointForMapPoint(MKMapPoint point) const noexcept;
  MKMapPoint MapPointForPoint(CoreGraphics::CGPoint point) const noexcept;

  // Draws the part of the overlay within `mapRect` at `zoomScale` screen
  // points per map point. The default draws nothing.
  virtual void DrawMapRect(const MKMapRect& mapRect, CGFloat zoomScale, CoreGraphics::CGContext& context);

 private:
  MKMapPoint Origin() const noexcept;

  std::shared_ptr<const MKMultiPoint> overlay_;
};

}  // namespace MapKit
