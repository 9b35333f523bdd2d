#pragma once
// Stands in for the platform's map geometry: coordinates on the globe,
// points, sizes and rectangles on the flat map, and the projection between
// them (Web Mercator onto a square world of 2^28 map points, north up,
// x growing east and y south; latitudes beyond +-85.0511 degrees clamp to
// the world's edge).

#include "Platform/CoreGraphics/CGGeometry.h"

namespace MapKit {

using CoreGraphics::CGFloat;

struct CLLocationCoordinate2D {
  double Latitude = 0;   // degrees, north positive
  double Longitude = 0;  // degrees, east positive
};

struct MKCoordinateSpan {
  double LatitudeDelta = 0;
  double LongitudeDelta = 0;
};

struct MKCoordinateRegion {
  CLLocationCoordinate2D Center;
  MKCoordinateSpan Span;
};

struct MKMapPoint {
  double X = 0;
  double Y = 0;
  friend constexpr bool operator==(const MKMapPoint&, const MKMapPoint&) noexcept = default;
};

struct MKMapSize {
  double Width = 0;
  double Height = 0;
  friend constexpr bool operator==(const MKMapSize&, const MKMapSize&) noexcept = default;
};

struct MKMapRect {
  MKMapPoint Origin;
  MKMapSize Size;
  constexpr double MinX() const noexcept { return Origin.X; }
  constexpr double MinY() const noexcept { return Origin.Y; }
  constexpr double MaxX() const noexcept { return Origin.X + Size.Width; }
  constexpr double MaxY() const noexcept { return Origin.Y + Size.Height; }
  friend constexpr bool operator==(const MKMapRect&, const MKMapRect&) noexcept = default;
};

// The side of the square world in map points.
inline constexpr double MKMapWorldSide = 268435456.0;  // 2^28
inline constexpr MKMapSize MKMapSizeWorld{MKMapWorldSide, MKMapWorldSide};
// The latitude where the square world ends.
inline constexpr double MKMapMaximumLatitude = 85.0511;

MKMapPoint MKMapPointForCoordinate(CLLocationCoordinate2D coordinate) noexcept;
CLLocationCoordinate2D MKCoordinateForMapPoint(MKMapPoint point) noexcept;

// The width of a road, in map points, as drawn at `zoomScale` screen points
// per map point: 3 screen points when zoomed far out, growing with the
// square root of the zoom as the map comes closer (never narrower than
// when further out), i.e. (3 + 2 sqrt(zoomScale)) / zoomScale map points.
// 0 for a zoom scale that is not positive.
CGFloat MKRoadWidthAtZoomScale(CGFloat zoomScale) noexcept;

}  // namespace MapKit
