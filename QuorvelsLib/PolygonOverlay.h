#pragma once
// A polygon overlay view that builds its outline itself: the shape filled
// by the even-odd rule (overlapping parts of a self-intersecting shape stay
// empty), then stroked. One view stands for one polygon or a sequence of
// them, drawn in order with the same attributes (the base view's colours
// and widths, set by whoever makes the view). Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "Platform/MapKit/MKPolygon.h"
#include "Platform/MapKit/MKPolygonView.h"

namespace QuorvelsLib {

class PolygonOverlay : public MapKit::MKPolygonView {
 public:
  using PolygonList = std::vector<std::shared_ptr<const MapKit::MKPolygon>>;

  explicit PolygonOverlay(UIKit::ViewKey key, std::shared_ptr<const MapKit::MKPolygon> polygon);
  explicit PolygonOverlay(UIKit::ViewKey key, PolygonList polygons);

  const std::shared_ptr<const MapKit::MKPolygon>& Polygon() const noexcept { return polygon_; }
  const std::optional<PolygonList>& Polygons() const noexcept { return polygons_; }

  // The shape's outline in this view's space; none under 3 points.
  std::optional<CoreGraphics::CGPath> CreatePath(const MapKit::MKPolygon& polygon) const;
  void DrawShape(const MapKit::MKPolygon& polygon, MapKit::CGFloat zoomScale, CoreGraphics::CGContext& context) const;
  // The single shape when set, else every shape of the sequence.
  void DrawMapRect(const MapKit::MKMapRect& mapRect, MapKit::CGFloat zoomScale,
                   CoreGraphics::CGContext& context) override;

 private:
  std::shared_ptr<const MapKit::MKPolygon> polygon_;
  std::optional<PolygonList> polygons_;
};

}  // namespace QuorvelsLib
