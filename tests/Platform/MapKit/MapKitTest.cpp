/*
 * Tests the map projection, which maps longitude linearly and clamps latitude to the square
 * world's top and bottom. It also covers how road width responds to zoom, polygon bounds, and a
 * map view that fits a region to its own proportions and converts coordinates to points.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/MapKit/MKMapView.h"
#include "Platform/MapKit/MKPolygon.h"
#include "Platform/UIKit/UIWindow.h"
#include "tests/support/MainQueue.h"

namespace MapKit {
namespace {

TEST(MKGeometry, ProjectsCoordinatesOntoTheSquareWorld) {
  const double side = MKMapWorldSide;
  const struct {
    const char* name;
    CLLocationCoordinate2D coordinate;
    MKMapPoint expected;
  } cases[] = {
      {"centre", {0, 0}, {side / 2, side / 2}},
      {"date line west", {0, -180}, {0, side / 2}},
      {"date line east", {0, 180}, {side, side / 2}},
      {"the world's top", {MKMapMaximumLatitude, 0}, {side / 2, 0}},
      {"north pole clamps", {90, 0}, {side / 2, 0}},
      {"south pole clamps", {-90, 90}, {side * 3 / 4, side}},
  };
  // Longitude maps linearly from -180 to 180 across the side, so the south pole case at 90 degrees
  // east lands at 270/360, three quarters across, and its latitude clamps to the bottom edge.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const MKMapPoint point = MKMapPointForCoordinate(c.coordinate);
    EXPECT_NEAR(point.X, c.expected.X, 2);  // +-85.0511 is the edge to four decimals
    EXPECT_NEAR(point.Y, c.expected.Y, side * 1e-6);
  }
  // A round trip through map points returns a mid-latitude coordinate to within 1e-9 degrees.
  const CLLocationCoordinate2D back = MKCoordinateForMapPoint(MKMapPointForCoordinate({51.5, -0.12}));
  EXPECT_NEAR(back.Latitude, 51.5, 1e-9);
  EXPECT_NEAR(back.Longitude, -0.12, 1e-9);
}

TEST(MKGeometry, RoadsGrowOnScreenButShrinkInMapPointsAsTheMapZoomsIn) {
  double lastMapWidth = 1e300, lastScreenWidth = 0;
  for (double zoom : {1e-6, 1e-3, 0.1, 1.0, 4.0}) {
    const double width = MKRoadWidthAtZoomScale(zoom);
    // Each zoom step gives a narrower width in map points but a wider one on screen, where the
    // width times the zoom is what is drawn.
    EXPECT_LT(width, lastMapWidth);
    EXPECT_GT(width * zoom, lastScreenWidth);
    lastMapWidth = width, lastScreenWidth = width * zoom;
  }
  EXPECT_EQ(MKRoadWidthAtZoomScale(0), 0);
}

TEST(MKPolygon, KeepsItsPointsAndBounds) {
  const auto polygon = MKPolygon::WithPoints({{10, 40}, {30, 20}, {50, 60}});
  EXPECT_EQ(polygon->PointCount(), 3u);
  EXPECT_EQ(polygon->Points()[1], (MKMapPoint{30, 20}));
  // The rect spans the points' minimum to maximum: origin (10, 20), size 50-10 by 60-20, or 40 by
  // 40; no points gives the zero rect.
  EXPECT_EQ(polygon->BoundingMapRect(), (MKMapRect{{10, 20}, {40, 40}}));
  EXPECT_EQ(MKPolygon::WithPoints({})->BoundingMapRect(), MKMapRect{});
}

class MKMapViewTest : public MelodeckTest::MainQueueFixture {};

TEST_F(MKMapViewTest, RegionIsFittedToTheViewsShapeAndConvertsCoordinates) {
  auto window = UIKit::MakeView<UIKit::UIWindow>();
  auto map = UIKit::MakeView<MKMapView>(UIKit::CGRect(0, 20, 320, 160));
  window->AddSubview(map);
  // A region wider than the view's shape: the width holds, the height grows.
  map->SetRegion({{0, 0}, {10, 40}});
  const MKMapRect visible = map->VisibleMapRect();
  // The view is 320 by 160, so the fitted rect must have the same 2 to 1 ratio, centred on
  // longitude 0.
  EXPECT_NEAR(visible.Size.Width / visible.Size.Height, 2, 1e-9);
  EXPECT_NEAR(visible.Origin.X + visible.Size.Width / 2, MKMapWorldSide / 2, 1e-6);
  const struct {
    CLLocationCoordinate2D coordinate;
    UIKit::CGPoint inWindow;
  } cases[] = {
      {{0, 0}, {160, 100}},    // the centre
      {{0, -20}, {0, 100}},    // 40 degrees across the width
      {{0, 20}, {320, 100}},
  };
  for (const auto& c : cases) {
    // With nullptr the point is in window coordinates: the view starts at y 20 and is 160 tall, so
    // its centre is at y 100, and the 40 degrees of width span x 0 to 320.
    const UIKit::CGPoint point = map->ConvertCoordinateToPoint(c.coordinate, nullptr);
    EXPECT_NEAR(point.X, c.inWindow.X, 1e-6);
    EXPECT_NEAR(point.Y, c.inWindow.Y, 1e-6);
  }
  // In the view's own coordinates the middle is at y 80, so a point north of the centre lies above
  // it.
  const UIKit::CGPoint north = map->ConvertCoordinateToPoint({10, 0}, map.get());
  EXPECT_LT(north.Y, 80);  // north is up
}

}  // namespace
}  // namespace MapKit
