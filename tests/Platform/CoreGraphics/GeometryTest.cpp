/*
 * Unit tests for the geometry value types: rectangle edges and set operations, affine transform
 * composition and inversion, 3D rotations reduced to affine ones, and paths built from arcs.
 * Points from trigonometry or inversion are compared through ExpectNear; exact results use plain
 * equality. The path cases read the element list back to check which segments were produced and
 * where the current point ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Platform/CoreGraphics/CATransform3D.h"
#include "Platform/CoreGraphics/CGAffineTransform.h"
#include "Platform/CoreGraphics/CGPath.h"

namespace CoreGraphics {
namespace {

using QuartzCore::CATransform3D;

// Both coordinates within 1e-9, since results through sin, cos or an inverse are rarely exact.
void ExpectNear(CGPoint actual, CGPoint expected) {
  EXPECT_NEAR(actual.X, expected.X, 1e-9);
  EXPECT_NEAR(actual.Y, expected.Y, 1e-9);
}

// The rectangle spans x 10 to 110 and y 20 to 70, so MaxX is 10 + 100 and MidY is 20 + 50 / 2;
// Contains counts the minimum edges as inside.
TEST(CGRect, EdgesIntersectionUnionAndContainment) {
  const CGRect r(10, 20, 100, 50);
  EXPECT_EQ(r.MaxX(), 110);
  EXPECT_EQ(r.MidY(), 45);
  EXPECT_TRUE(r.Contains(CGPoint(10, 20)));
  EXPECT_FALSE(r.Contains(CGPoint(110, 20)));  // maximum edges are outside
  // Overlap of x 10..110 with 100..150 and of y 20..70 with 60..110 is x 100..110, y 60..70;
  // disjoint rectangles give the default empty rectangle.
  EXPECT_EQ(r.Intersection(CGRect(100, 60, 50, 50)), CGRect(100, 60, 10, 10));
  EXPECT_EQ(r.Intersection(CGRect(200, 0, 5, 5)), CGRect());
  EXPECT_EQ(r.Union(CGRect(0, 0, 5, 5)), CGRect(0, 0, 110, 70));
  // Negative sizes are flipped: x 10 - 4 = 6, y 10 - 6 = 4.
  EXPECT_EQ(CGRect(10, 10, -4, -6).Standardized(), CGRect(6, 4, 4, 6));
  // Inset moves each side in: x + 5, y + 10, width - 2 * 5, height - 2 * 10.
  EXPECT_EQ(r.Inset(5, 10), CGRect(15, 30, 90, 30));
  // Integral grows outwards to whole numbers: 0.5..1.5 becomes 0..2 and 0.2..1.2 becomes 0..2.
  EXPECT_EQ(CGRect(0.5, 0.2, 1, 1).Integral(), CGRect(0, 0, 2, 2));
}

TEST(CGAffineTransform, ConcatInvertAndRectBounds) {
  // Concat applies the scale first and the translation after: (1, 1) scales to (2, 3), then moves
  // to (7, 10).
  const auto t = CGAffineTransform::MakeScale(2, 3).Concat(CGAffineTransform::MakeTranslation(5, 7));
  EXPECT_EQ(t.Apply(CGPoint(1, 1)), CGPoint(7, 10));
  const auto inverse = t.Inverted();
  ASSERT_TRUE(inverse);
  ExpectNear(inverse->Apply(CGPoint(7, 10)), {1, 1});
  // A zero scale has no inverse, so Inverted gives an empty result.
  EXPECT_FALSE(CGAffineTransform::MakeScale(0, 1).Inverted());
  // A quarter turn of (0, 0, 10, 20) covers (-20, 0, 20, 10).
  const CGRect turned = CGAffineTransform::MakeRotation(std::numbers::pi / 2).Apply(CGRect(0, 0, 10, 20));
  // The quarter turn takes (x, y) to (-y, x), so the corner (10, 20) lands at (-20, 10).
  EXPECT_NEAR(turned.X(), -20, 1e-9);
  EXPECT_NEAR(turned.Width(), 20, 1e-9);
  EXPECT_NEAR(turned.Height(), 10, 1e-9);
  // The platform's reflection transform (1, 0, 0, -1, 0, 290).
  EXPECT_EQ(CGAffineTransform(1, 0, 0, -1, 0, 290).Apply(CGPoint(3, 10)), CGPoint(3, 280));
}

TEST(CATransform3D, RotationAboutZMatchesTheAffineRotation) {
  // A half turn about the z axis, reduced to an affine transform, sends (1, 0) to (-1, 0).
  const auto r = CATransform3D::MakeRotation(std::numbers::pi, 0, 0, 1).AffineTransform();
  ExpectNear(r.Apply(CGPoint(1, 0)), {-1, 0});
  // Two half turns compose to a whole turn, which leaves every point where it was.
  const auto twice = CATransform3D::MakeRotation(std::numbers::pi, 0, 0, 1)
                         .Concat(CATransform3D::MakeRotation(std::numbers::pi, 0, 0, 1))
                         .AffineTransform();
  ExpectNear(twice.Apply(CGPoint(1, 2)), {1, 2});
  // A zero axis gives the identity whatever the angle.
  EXPECT_TRUE(CATransform3D::MakeRotation(1, 0, 0, 0).IsIdentity());
}

TEST(CGPath, ArcToPointWithZeroRadiusGivesThePlainRectangle) {
  // The rounded-rectangle construction: start at the middle of the left side,
  // arc towards each corner in turn.
  const CGRect r(0, 0, 40, 20);
  CGPath path;
  path.MoveToPoint(r.MinX(), r.MidY());
  path.AddArcToPoint(r.MinX(), r.MinY(), r.MidX(), r.MinY(), 0);
  path.AddArcToPoint(r.MaxX(), r.MinY(), r.MaxX(), r.MidY(), 0);
  path.AddArcToPoint(r.MaxX(), r.MaxY(), r.MidX(), r.MaxY(), 0);
  path.AddArcToPoint(r.MinX(), r.MaxY(), r.MinX(), r.MidY(), 0);
  path.CloseSubpath();
  std::vector<CGPoint> points;
  // Only each element's first point is collected; Close elements carry none.
  for (const auto& e : path.Elements()) {
    ASSERT_NE(e.Type, CGPath::ElementType::CurveTo);
    if (e.Type != CGPath::ElementType::Close) points.push_back(e.Points[0]);
  }
  EXPECT_EQ(points, (std::vector<CGPoint>{{0, 10}, {0, 0}, {40, 0}, {40, 20}, {0, 20}}));
  EXPECT_EQ(path.CurrentPoint(), CGPoint(0, 10));
  // With zero radii the corners are vertices, so the box is the rectangle itself.
  EXPECT_EQ(path.BoundingBox(), r);
}

TEST(CGPath, ArcToPointIsTangentToBothLines) {
  CGPath path;
  path.MoveToPoint(0, 0);
  path.AddArcToPoint(10, 0, 10, 10, 4);
  // A line to the first tangent point (6, 0), then a quarter circle about
  // (6, 4) ending at (10, 4).
  ASSERT_GE(path.Elements().size(), 3u);
  EXPECT_EQ(path.Elements()[1].Type, CGPath::ElementType::LineTo);
  ExpectNear(path.Elements()[1].Points[0], {6, 0});
  // The path ends at the second tangent point, not at (10, 10), the end of the second line.
  ExpectNear(path.CurrentPoint(), {10, 4});
}

TEST(CGPath, ArcSweeps) {
  struct Case {
    double start, end;
    bool clockwise;
    CGRect box;
  };
  const double pi = std::numbers::pi;
  const Case cases[] = {
      {0, 2 * pi, false, {-1, -1, 2, 2}},             // a whole turn draws the circle once
      {-pi / 2, 3 * pi / 2, false, {-1, -1, 2, 2}},   // progress 1 of a pie from 12 o'clock
      {0, pi / 2, false, {0, 0, 1, 1}},               // increasing angles
      {0, pi / 2, true, {-1, -1, 2, 2}},              // clockwise goes the long way round
  };
  for (const Case& c : cases) {
    CGPath path;
    path.AddArc(0, 0, 1, c.start, c.end, c.clockwise);
    // Each case's arc is on the unit circle about the origin.
    const CGRect box = path.BoundingBox();
    // Control points may bulge slightly past the circle; the box must cover it.
    EXPECT_LE(box.MinX(), c.box.MinX() + 1e-9);
    EXPECT_LE(box.MinY(), c.box.MinY() + 1e-9);
    EXPECT_GE(box.MaxX(), c.box.MaxX() - 1e-9);
    EXPECT_GE(box.MaxY(), c.box.MaxY() - 1e-9);
    // Bounds the bulge: the box may exceed the arc's own extent by at most a fifth of its width.
    EXPECT_LE(box.Width(), c.box.Width() * 1.2);
  }
  CGPath empty;
  // Equal start and end angles sweep nothing, unlike the 0 to 2π case, which is a whole turn.
  empty.AddArc(0, 0, 1, 1, 1, false);
  EXPECT_EQ(empty.Elements().size(), 1u);  // only the move to the start
}

}  // namespace
}  // namespace CoreGraphics
