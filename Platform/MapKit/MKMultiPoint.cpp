/*
 * Holds an overlay's map points, projecting coordinates when given them, and computes their
 * bounding rectangle once at construction.
 */
#include "Platform/MapKit/MKMultiPoint.h"

#include <algorithm>

namespace MapKit {
namespace {

std::vector<MKMapPoint> Project(std::span<const CLLocationCoordinate2D> coordinates) {
  std::vector<MKMapPoint> points;
  points.reserve(coordinates.size());
  for (const auto& coordinate : coordinates) points.push_back(MKMapPointForCoordinate(coordinate));
  return points;
}

}  // namespace

MKMultiPoint::MKMultiPoint(std::span<const CLLocationCoordinate2D> coordinates) : MKMultiPoint(Project(coordinates)) {}

MKMultiPoint::MKMultiPoint(std::vector<MKMapPoint> points) : points_(std::move(points)) {
  // With no points, the bounds stay the default empty rectangle at the origin.
  if (points_.empty()) return;
  double minX = points_[0].X, maxX = minX, minY = points_[0].Y, maxY = minY;
  for (const MKMapPoint& p : points_) {
    minX = std::min(minX, p.X), maxX = std::max(maxX, p.X), minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
  }
  // Points (1,5) and (4,2) give origin (1,2) and size 3 by 3.
  bounds_ = {{minX, minY}, {maxX - minX, maxY - minY}};
}

}  // namespace MapKit
