#pragma once
// A polyline overlay view that builds its outline itself: the line stroked
// once with the fill attributes and once with the stroke attributes, with
// round joins. One view stands for one polyline or a sequence of them,
// drawn in order with the same attributes (the base view's colours and
// widths, set by whoever makes the view). Each drawing logs the zoom scale
// and the road width at it. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "Platform/MapKit/MKPolyline.h"
#include "Platform/MapKit/MKPolylineView.h"

namespace QuorvelsLib {

class PolylineOverlay : public MapKit::MKPolylineView {
 public:
  using PolylineList = std::vector<std::shared_ptr<const MapKit::MKPolyline>>;

  explicit PolylineOverlay(UIKit::ViewKey key, std::shared_ptr<const MapKit::MKPolyline> polyline);
  explicit PolylineOverlay(UIKit::ViewKey key, PolylineList polylines);

  const std::shared_ptr<const MapKit::MKPolyline>& Polyline() const noexcept { return polyline_; }
  const std::optional<PolylineList>& Polylines() const noexcept { return polylines_; }

  // The shape's outline in this view's space; none under 3 points.
  std::optional<CoreGraphics::CGPath> CreatePath(const MapKit::MKPolyline& polyline) const;
  void DrawShape(const MapKit::MKPolyline& polyline, MapKit::CGFloat zoomScale, CoreGraphics::CGContext& context) const;
  // The single shape when set, else every shape of the sequence.
  void DrawMapRect(const MapKit::MKMapRect& mapRect, MapKit::CGFloat zoomScale,
                   CoreGraphics::CGContext& context) override;

 private:
  std::shared_ptr<const MapKit::MKPolyline> polyline_;
  std::optional<PolylineList> polylines_;
};

}  // namespace QuorvelsLib
