// The polygon and polyline overlays: their paths, and what they paint on a
// map view rendered headless.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <string>

#include "Platform/MapKit/MKMapView.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "QuorvelsLib/PolygonOverlay.h"
#include "QuorvelsLib/PolylineOverlay.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainQueue.h"
#include "tests/support/ReferenceImage.h"
#include "tests/support/UIKitDriver.h"

namespace QuorvelsLib {
namespace {

using CoreGraphics::CGColor;
using CoreGraphics::CGPath;
using MapKit::CLLocationCoordinate2D;
using MapKit::MKMapPoint;
using MapKit::MKPolygon;
using MapKit::MKPolyline;

// Tests the polygon and polyline overlay views. Points builds test points and Elements flattens a
// path, and together they check that CreatePath returns nothing for fewer than three points. With
// three or more, the path starts with a MoveTo and goes on with LineTos in point order, measured
// from the shape's lowest corner, and is left open. The fixture puts a 320 x 320 map at y 80 in a
// window and has its delegate return the view registered for each overlay. It renders at scale 1
// and reads the pixel under a coordinate. Further tests cover the even-odd fill of a
// self-intersecting star, a view drawing a list of shapes, the polyline's log lines and join, and
// reference images at scales 1 and 2.
std::vector<MKMapPoint> Points(int count) {
  std::vector<MKMapPoint> points;
  for (int i = 0; i < count; ++i) points.push_back({1000.0 + 10 * i, 2000.0 + (i % 2) * 5});
  return points;
}

// The path's elements as (type, x, y), for comparing whole paths.
std::vector<std::tuple<CGPath::ElementType, double, double>> Elements(const CGPath& path) {
  std::vector<std::tuple<CGPath::ElementType, double, double>> elements;
  // Keeps only each element's first point, which is enough for MoveTo and LineTo elements.
  for (const auto& e : path.Elements()) elements.emplace_back(e.Type, e.Points[0].X, e.Points[0].Y);
  return elements;
}

TEST(MapOverlay, PathsJoinThePointsInOrderFromTheShapesCorner) {
  using T = CGPath::ElementType;
  for (int count : {2, 3, 6}) {
    SCOPED_TRACE(count);
    const auto polygon = MKPolygon::WithPoints(Points(count));
    const auto polyline = MKPolyline::WithPoints(Points(count));
    // Each view gets its shape through its constructor and again through SetOverlay before its
    // path is made.
    const auto polygonViewOwner = UIKit::MakeView<PolygonOverlay>(polygon);
    PolygonOverlay& polygonView = *polygonViewOwner;
    const auto polylineViewOwner = UIKit::MakeView<PolylineOverlay>(polyline);
    PolylineOverlay& polylineView = *polylineViewOwner;
    polygonView.SetOverlay(polygon);
    polylineView.SetOverlay(polyline);
    const auto polygonPath = polygonView.CreatePath(*polygon);
    const auto polylinePath = polylineView.CreatePath(*polyline);
    // Two points give no path for either shape, the polyline included.
    if (count < 3) {
      EXPECT_FALSE(polygonPath);
      EXPECT_FALSE(polylinePath);
      continue;
    }
    // Point i lies at (1000 + 10i, 2000 or 2005) and the corner is at (1000, 2000), so its path
    // point is (10i, 0 or 5).
    std::vector<std::tuple<T, double, double>> expected;
    for (int i = 0; i < count; ++i) expected.emplace_back(i == 0 ? T::MoveTo : T::LineTo, 10.0 * i, (i % 2) * 5.0);
    ASSERT_TRUE(polygonPath && polylinePath);
    EXPECT_EQ(Elements(*polygonPath), expected);  // not closed
    EXPECT_EQ(Elements(*polylinePath), expected);
  }
}

// Gives the view made for each overlay.
class OverlayViews : public MapKit::MKMapViewDelegate {
 public:
  std::shared_ptr<MapKit::MKOverlayView> ViewForOverlay(
      MapKit::MKMapView&, const std::shared_ptr<const MapKit::MKMultiPoint>& overlay) override {
    // operator[] inserts and returns an empty pointer for any overlay with no registered view.
    return views[overlay.get()];
  }
  std::map<const MapKit::MKMultiPoint*, std::shared_ptr<MapKit::MKOverlayView>> views;
};

// Shows overlays on a 320 x 320 map of the 40 x 40 degrees round (0, 0).
class MapOverlayViewTest : public MelodeckTest::MainQueueFixture {
 protected:
  MapOverlayViewTest() {
    window_->MakeKeyAndVisible();
    // Centred on (0, 0) with a 40 x 40 degree span, so about 20 degrees either way fit in the
    // view.
    map_->SetRegion({{0, 0}, {40, 40}});
    map_->SetDelegate(delegate_);
    window_->AddSubview(map_);
  }
  void Show(std::shared_ptr<const MapKit::MKMultiPoint> overlay, std::shared_ptr<MapKit::MKOverlayPathView> view) {
    // Registered before AddOverlay, so the view is in place whenever the map asks its delegate.
    delegate_->views[overlay.get()] = std::move(view);
    map_->AddOverlay(std::move(overlay));
  }
  CoreGraphics::CGImagePtr Render() { return MelodeckTest::UIKitDriver(window_.get()).Render(1); }
  CGColor At(const CoreGraphics::CGImage& image, CLLocationCoordinate2D coordinate) const {
    // A null target view gives window coordinates, which match the pixels of a scale-1 render of
    // the window; the fractions are truncated.
    const auto p = map_->ConvertCoordinateToPoint(coordinate, nullptr);
    return image.PixelAt(static_cast<int>(p.X), static_cast<int>(p.Y));
  }
  static std::shared_ptr<const MKPolygon> Square(double lat, double lon, double side) {
    // Corners in order around the square, from (lat, lon) going up in latitude first.
    const CLLocationCoordinate2D corners[] = {
        {lat, lon}, {lat + side, lon}, {lat + side, lon + side}, {lat, lon + side}};
    return MKPolygon::WithCoordinates(corners);
  }
  template <typename View>
  static void Paint(View& view, const UIKit::UIColorPtr& fill, const UIKit::UIColorPtr& stroke, double width) {
    view.SetFillColor(fill);
    view.SetStrokeColor(stroke);
    view.SetLineWidth(width);
  }

  std::shared_ptr<UIKit::UIWindow> window_ = UIKit::MakeView<UIKit::UIWindow>();
  std::shared_ptr<MapKit::MKMapView> map_ = UIKit::MakeView<MapKit::MKMapView>(UIKit::CGRect(0, 80, 320, 320));
  std::shared_ptr<OverlayViews> delegate_ = std::make_shared<OverlayViews>();
};

std::shared_ptr<const MKPolygon> Pentagram(double radius) {
  std::vector<CLLocationCoordinate2D> points;
  for (int i = 0; i < 5; ++i) {
    // Stepping the index by two (0, 2, 4, 1, 3) joins each vertex to the next but one, which makes
    // the edges cross. The first point, at angle pi / 2, is (radius, 0) as (latitude, longitude).
    const double angle = std::numbers::pi / 2 + (i * 2 % 5) * 2 * std::numbers::pi / 5;
    points.push_back({radius * std::sin(angle), radius * std::cos(angle)});
  }
  return MKPolygon::WithCoordinates(points);
}

TEST_F(MapOverlayViewTest, EvenOddFillLeavesThePentagramsCoreEmpty) {
  const auto star = Pentagram(15);
  auto view = UIKit::MakeView<PolygonOverlay>(star);
  Paint(*view, UIKit::UIColor::BlueColor(), UIKit::UIColor::BlackColor(), 1);
  Show(star, view);
  const auto image = Render();
  // A corner of the map, outside the star, gives the plain background to compare with.
  const CGColor background = At(*image, {-19, -19});
  EXPECT_EQ(At(*image, {0, 0}), background);  // the core, inside the star, unfilled
  // On the arm towards the vertex at latitude 15. For radius 15 the inner pentagon reaches only
  // about 5.7 from the centre, so 11 is outside the core.
  EXPECT_EQ(At(*image, {11, 0}), CGColor(0, 0, 1, 1));  // a point of the star, filled
}

TEST_F(MapOverlayViewTest, ASequenceDrawsEveryShapeInOneStyleAndTheSingleShapeWins) {
  const auto a = Square(-15, -15, 10), b = Square(5, 5, 10);
  auto both = UIKit::MakeView<PolygonOverlay>(PolygonOverlay::PolygonList{a, b});
  Paint(*both, UIKit::UIColor::RedColor(), UIKit::UIColor::RedColor(), 1);
  // The list view is registered only for square a, yet it paints square b in red too.
  Show(a, both);
  auto image = Render();
  EXPECT_EQ(At(*image, {-10, -10}), CGColor(1, 0, 0, 1));
  EXPECT_EQ(At(*image, {10, 10}), CGColor(1, 0, 0, 1));

  // Made with one polygon, the view draws that one only.
  map_->RemoveOverlay(a);
  auto single = UIKit::MakeView<PolygonOverlay>(b);
  Paint(*single, UIKit::UIColor::GreenColor(), UIKit::UIColor::GreenColor(), 1);
  Show(b, single);
  image = Render();
  EXPECT_EQ(At(*image, {10, 10}), CGColor(0, 1, 0, 1));
  // Once a is removed and the single-shape view is shown, red is no longer drawn at square a's
  // centre.
  EXPECT_NE(At(*image, {-10, -10}), CGColor(1, 0, 0, 1));
}

TEST_F(MapOverlayViewTest, PolylinesStrokeTwiceAndLogTheirZoom) {
  const CLLocationCoordinate2D route[] = {{-10, -15}, {10, -5}, {-10, 5}, {10, 15}};
  const auto line = MKPolyline::WithCoordinates(route);
  auto view = UIKit::MakeView<PolylineOverlay>(PolylineOverlay::PolylineList{line});
  Paint(*view, UIKit::UIColor::ClearColor(), UIKit::UIColor::BlueColor(), 6);
  Show(line, view);
  // Started before the render so that it catches the log lines the draw writes.
  MelodeckTest::LogCapture log;
  const auto image = Render();
  // (0, -10) is the midpoint of the first segment, from (-10, -15) to (10, -5).
  EXPECT_EQ(At(*image, {0, -10}), CGColor(0, 0, 1, 1));  // on the first segment
  ASSERT_EQ(log.Lines().size(), 3u);
  EXPECT_NE(log.Lines()[0].find("Polyline draw"), std::string::npos);
  const double zoom = map_->ZoomScale();
  // The values are read back from text, so they are compared within a relative 1e-4.
  EXPECT_NEAR(std::stod(log.Lines()[1]), zoom, zoom * 1e-4);
  EXPECT_NEAR(std::stod(log.Lines()[2]), MapKit::MKRoadWidthAtZoomScale(zoom), MapKit::MKRoadWidthAtZoomScale(zoom) * 1e-4);
  EXPECT_EQ(view->LineJoin(), CoreGraphics::CGLineJoin::Round);
}

class MapOverlayScreenshotTest : public MapOverlayViewTest, public ::testing::WithParamInterface<int> {};

TEST_P(MapOverlayScreenshotTest, ASelfIntersectingPolygonAndAPolyline) {
  const int scale = GetParam();
  // The main screen's scale is shared, so it is put back to 1 right after the render.
  UIKit::UIScreen::MainScreen().SetScale(scale);
  const auto star = Pentagram(15);
  auto starView = UIKit::MakeView<PolygonOverlay>(star);
  Paint(*starView, UIKit::UIColor::FromRGBA(0.2, 0.4, 0.9, 0.6), UIKit::UIColor::FromRGBA(0.1, 0.2, 0.5, 1), 2);
  Show(star, starView);
  const CLLocationCoordinate2D route[] = {{-17, -18}, {-5, -10}, {-12, 4}, {3, 17}};
  const auto line = MKPolyline::WithCoordinates(route);
  auto lineView = UIKit::MakeView<PolylineOverlay>(line);
  Paint(*lineView, UIKit::UIColor::ClearColor(), UIKit::UIColor::FromRGBA(0.85, 0.2, 0.1, 1), 4);
  lineView->SetLineDashPattern({8, 4});
  Show(line, lineView);
  const auto actual = MelodeckTest::UIKitDriver(window_.get()).Render(scale);
  UIKit::UIScreen::MainScreen().SetScale(1);
  const auto reference = std::filesystem::path(MELODECK_SOURCE_DIR) / "tests/QuorvelsLib/reference" /
                         ("map-overlays" + std::string(scale == 2 ? "@2x" : "") + ".png");
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(actual, reference));
}

INSTANTIATE_TEST_SUITE_P(Scales, MapOverlayScreenshotTest, ::testing::Values(1, 2));

}  // namespace
}  // namespace QuorvelsLib
