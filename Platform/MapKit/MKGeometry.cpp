/*
 * Projects between globe coordinates and map points with Web Mercator, and sizes roads in map
 * points for a zoom scale.
 */
#include "Platform/MapKit/MKGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace MapKit {

MKMapPoint MKMapPointForCoordinate(CLLocationCoordinate2D coordinate) noexcept {
  // Clamping first keeps the sine below 1, so the logarithm stays finite; the equator at longitude
  // 0 gives (2^27, 2^27).
  const double latitude = std::clamp(coordinate.Latitude, -MKMapMaximumLatitude, MKMapMaximumLatitude);
  const double sine = std::sin(latitude * std::numbers::pi / 180);
  const double x = (coordinate.Longitude + 180) / 360 * MKMapWorldSide;
  const double y = (0.5 - std::log((1 + sine) / (1 - sine)) / (4 * std::numbers::pi)) * MKMapWorldSide;
  return {x, y};
}

CLLocationCoordinate2D MKCoordinateForMapPoint(MKMapPoint point) noexcept {
  const double longitude = point.X / MKMapWorldSide * 360 - 180;
  const double n = std::numbers::pi * (1 - 2 * point.Y / MKMapWorldSide);
  const double latitude = std::atan(std::sinh(n)) * 180 / std::numbers::pi;
  return {latitude, longitude};
}

CGFloat MKRoadWidthAtZoomScale(CGFloat zoomScale) noexcept {
  // At zoom 1 a road spans 5 map points; at zoom 4 it spans 1.75.
  if (!(zoomScale > 0)) return 0;
  return (3 + 2 * std::sqrt(zoomScale)) / zoomScale;
}

}  // namespace MapKit
