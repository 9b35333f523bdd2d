#pragma once
// Stands in for the platform's shape of several map points: the overlay
// base of polygons and polylines. Immutable once made; shared by
// std::shared_ptr<const ...>, so any thread may read one.

#include <span>
#include <vector>

#include "Platform/MapKit/MKGeometry.h"

namespace MapKit {

class MKMultiPoint {
 public:
  virtual ~MKMultiPoint() = default;

  std::size_t PointCount() const noexcept { return points_.size(); }
  std::span<const MKMapPoint> Points() const noexcept { return points_; }
  // The smallest map rectangle holding every point (empty at the origin
  // for no points).
  MKMapRect BoundingMapRect() const noexcept { return bounds_; }

 protected:
  explicit MKMultiPoint(std::vector<MKMapPoint> points);
  explicit MKMultiPoint(std::span<const CLLocationCoordinate2D> coordinates);

 private:
  std::vector<MKMapPoint> points_;
  MKMapRect bounds_;
};

}  // namespace MapKit
