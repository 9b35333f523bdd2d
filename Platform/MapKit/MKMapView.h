#pragma once
// Stands in for the platform's map view, without tiles, network or
// gestures: a plain background with overlays drawn over it. The visible
// region is set in code (SetRegion, widened to the view's shape); overlays
// draw in the order added, each through the view its delegate gives for
// it (asked once per overlay, when first drawn). Main thread only.

#include <map>
#include <memory>
#include <vector>

#include "Platform/MapKit/MKOverlayView.h"
#include "Platform/UIKit/UIView.h"

namespace MapKit {

class MKMapView;

class MKMapViewDelegate {
 public:
  virtual ~MKMapViewDelegate() = default;
  // The view that draws `overlay`, or null to draw nothing for it.
  virtual std::shared_ptr<MKOverlayView> ViewForOverlay(MKMapView& mapView,
                                                        const std::shared_ptr<const MKMultiPoint>& overlay) = 0;
};

class MKMapView : public UIKit::UIView {
 public:
  explicit MKMapView(UIKit::ViewKey key, const UIKit::CGRect& frame = {});

  void SetDelegate(std::weak_ptr<MKMapViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // The region's span around its centre, widened in one direction so the
  // map rectangle has the view's shape (the whole world before any region
  // is set). `animated` is accepted for the platform's signature.
  void SetRegion(const MKCoordinateRegion& region, bool animated = false);
  MKMapRect VisibleMapRect() const noexcept { return visible_; }
  // Screen points per map point across the view's width.
  CGFloat ZoomScale() const noexcept;

  // Where `coordinate` lies in `view`'s coordinates (null: the window's).
  UIKit::CGPoint ConvertCoordinateToPoint(CLLocationCoordinate2D coordinate, const UIKit::UIView* view) const;
  UIKit::CGPoint PointForMapPoint(MKMapPoint point) const noexcept;

  void AddOverlay(std::shared_ptr<const MKMultiPoint> overlay);
  void RemoveOverlay(const std::shared_ptr<const MKMultiPoint>& overlay);
  const std::vector<std::shared_ptr<const MKMultiPoint>>& Overlays() const noexcept { return overlays_; }
  // The view drawing `overlay`, once the delegate has given one.
  std::shared_ptr<MKOverlayView> ViewForOverlay(const std::shared_ptr<const MKMultiPoint>& overlay) const;

  void DrawRect(const UIKit::CGRect& rect) override;

 protected:
  void BoundsSizeChanged(UIKit::CGSize oldSize) override;

 private:
  MKMapRect Fitted(MKMapRect rect) const noexcept;

  std::weak_ptr<MKMapViewDelegate> delegate_;
  MKMapRect visible_{{0, 0}, MKMapSizeWorld};
  std::vector<std::shared_ptr<const MKMultiPoint>> overlays_;
  std::map<const MKMultiPoint*, std::shared_ptr<MKOverlayView>> overlayViews_;
};

}  // namespace MapKit
