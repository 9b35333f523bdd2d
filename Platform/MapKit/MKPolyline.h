#pragma once
// Stands in for the platform's polyline overlay: an open line through map points.
// Immutable; shared by std::shared_ptr<const MKPolyline>.

#include <memory>

#include "Platform/MapKit/MKMultiPoint.h"

namespace MapKit {

class MKPolyline final : public MKMultiPoint {
 public:
  static std::shared_ptr<const MKPolyline> WithPoints(std::vector<MKMapPoint> points) {
    return std::shared_ptr<const MKPolyline>(new MKPolyline(std::move(points)));
  }
  static std::shared_ptr<const MKPolyline> WithCoordinates(std::span<const CLLocationCoordinate2D> coordinates) {
    return std::shared_ptr<const MKPolyline>(new MKPolyline(coordinates));
  }

 private:
  using MKMultiPoint::MKMultiPoint;
};

}  // namespace MapKit
