#pragma once
// Stands in for the platform's polygon overlay: a closed area of map points (the last point joins the first).
// Immutable; shared by std::shared_ptr<const MKPolygon>.

#include <memory>

#include "Platform/MapKit/MKMultiPoint.h"

namespace MapKit {

class MKPolygon final : public MKMultiPoint {
 public:
  static std::shared_ptr<const MKPolygon> WithPoints(std::vector<MKMapPoint> points) {
    return std::shared_ptr<const MKPolygon>(new MKPolygon(std::move(points)));
  }
  static std::shared_ptr<const MKPolygon> WithCoordinates(std::span<const CLLocationCoordinate2D> coordinates) {
    return std::shared_ptr<const MKPolygon>(new MKPolygon(coordinates));
  }

 private:
  using MKMultiPoint::MKMultiPoint;
};

}  // namespace MapKit
