// The rounded-rectangle paths: start points, turning order, the corner arcs
// and the radius clamp.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TableDialog/GraphicsUtil.h"

namespace TableDialog {
namespace {

using CoreGraphics::CGFloat;
using CoreGraphics::CGPath;
using CoreGraphics::CGPoint;
using Type = CGPath::ElementType;

// Where each element ends (the start point for a move, nothing for a close).
std::vector<CGPoint> EndPoints(const CGPath& path) {
  // MoveTo and LineTo keep their end point in Points[0]. For a cubic CurveTo it is Points[2],
  // after the two control points.
  std::vector<CGPoint> points;
  for (const auto& element : path.Elements()) {
    if (element.Type == Type::MoveTo || element.Type == Type::LineTo) points.push_back(element.Points[0]);
    if (element.Type == Type::CurveTo) points.push_back(element.Points[2]);
  }
  return points;
}

// A tolerance of 1e-6 absorbs the rounding left by the arc arithmetic.
bool Near(CGPoint a, CGPoint b) { return std::abs(a.X - b.X) < 1e-6 && std::abs(a.Y - b.Y) < 1e-6; }

::testing::AssertionResult PassesThrough(const CGPath& path, const std::vector<CGPoint>& expected) {
  // Succeeds when `expected` appears in order within the end points, with any other points allowed
  // in between. On failure it names the first point it missed and lists every end point.
  const auto points = EndPoints(path);
  std::size_t next = 0;
  for (const auto& point : points) {
    // The match is greedy: each end point can advance the match by one expected point at most.
    if (next < expected.size() && Near(point, expected[next])) ++next;
  }
  if (next == expected.size()) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure() << "missed (" << expected[next].X << ", " << expected[next].Y
                                               << "); path ends:";
  for (const auto& point : points) failure << " (" << point.X << ", " << point.Y << ")";
  return failure;
}

TEST(GraphicsUtilTest, RadiusZeroIsThePlainRectangleFromMidLeft) {
  // With radius 0 there are no arcs. The path starts at mid-left (10, 20 + 40/2 = 40), visits the
  // corners (10,20), (110,20), (110,60), (10,60) in that order, and closes.
  const CGPath path = GraphicsUtil::MakeRoundedRectPath({10, 20, 100, 40}, 0);
  const auto points = EndPoints(path);
  ASSERT_FALSE(points.empty());
  EXPECT_TRUE(Near(points.front(), {10, 40}));
  for (const auto& element : path.Elements()) EXPECT_NE(element.Type, Type::CurveTo);
  EXPECT_TRUE(PassesThrough(path, {{10, 40}, {10, 20}, {110, 20}, {110, 60}, {10, 60}}));
  EXPECT_EQ(path.Elements().back().Type, Type::Close);
  // Closing returns the current point to the start of the subpath.
  EXPECT_TRUE(Near(path.CurrentPoint(), {10, 40}));
  EXPECT_EQ(path.BoundingBox(), CoreGraphics::CGRect(10, 20, 100, 40));
}

struct ArcCase {
  const char* name;
  CGPath path;
  // A corner's two turn points lie one clamped radius from that corner, along each of its sides.
  std::vector<CGPoint> turns;  // each corner's arc start and end, in order
};

TEST(GraphicsUtilTest, CornerArcsEndRadiusFromEachCornerInTurningOrder) {
  // The rectangle overload starts at mid-left, and the square overload starts at mid-right. On a
  // 100x20 rectangle, 14 is clamped to 10, so the side arcs meet at (0,10) and (100,10). On a
  // square of side 20, 50 is clamped to 10, so the shape passes only through the four side
  // midpoints.
  const std::vector<ArcCase> cases = {
      {"rectangle radius 10", GraphicsUtil::MakeRoundedRectPath({0, 0, 100, 40}, 10),
       {{0, 20}, {0, 10}, {10, 0}, {90, 0}, {100, 10}, {100, 30}, {90, 40}, {10, 40}, {0, 30}}},
      {"side 40 radius 10", GraphicsUtil::MakeRoundedRectPath(40, 10),
       {{40, 20}, {40, 30}, {30, 40}, {10, 40}, {0, 30}, {0, 10}, {10, 0}, {30, 0}, {40, 10}}},
      {"oversized radius clamped to half the shorter side", GraphicsUtil::MakeRoundedRectPath({0, 0, 100, 20}, 14),
       {{0, 10}, {10, 0}, {90, 0}, {100, 10}, {90, 20}, {10, 20}, {0, 10}}},
      {"oversized square radius", GraphicsUtil::MakeRoundedRectPath(20, 50),
       {{20, 10}, {10, 20}, {0, 10}, {10, 0}, {20, 10}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(EndPoints(c.path).empty());
    EXPECT_TRUE(Near(EndPoints(c.path).front(), c.turns.front()));
    EXPECT_TRUE(PassesThrough(c.path, c.turns));
    int arcs = 0;
    for (const auto& element : c.path.Elements()) arcs += element.Type == Type::CurveTo;
    // At least four, one per corner, since an arc may be drawn with more than one curve.
    EXPECT_GE(arcs, 4);
    EXPECT_EQ(c.path.Elements().back().Type, Type::Close);
  }
}

TEST(GraphicsUtilTest, ClampedPathStaysInsideItsRectangle) {
  // An unclamped 14-point radius on a 20-point-high shape crosses itself and
  // bulges past the top and bottom edges.
  const CGPath path = GraphicsUtil::MakeRoundedRectPath({0, 0, 60, 20}, 14);
  // The box of a clamped path must stay within y 0..20, apart from float error.
  const auto box = path.BoundingBox();
  EXPECT_GE(box.MinY(), -1e-6);
  EXPECT_LE(box.MaxY(), 20 + 1e-6);
}

}  // namespace
}  // namespace TableDialog
