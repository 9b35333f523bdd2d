// The geometry helpers: rectangles moved and resized, pair arithmetic, and
// the integer results' rounding (a half to the even integer) and range.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "QuorvelsLib/GeometryExtensions.h"

namespace QuorvelsLib {
namespace {

namespace G = GeometryExtensions;
using CoreGraphics::CGPoint;
using CoreGraphics::CGRect;
using CoreGraphics::CGSize;

// Every row starts from the same rectangle r and checks the copy that one helper returns.
TEST(GeometryExtensionsTest, RectangleCopies) {
  const CGRect r{10, 20, 100, 50};
  struct Row {
    const char* Name;
    CGRect Actual;
    CGRect Expected;
  };
  // Integer and floating arguments, and point or size pairs, give the same results as their
  // separate x, y or width, height parts.
  const Row rows[] = {
      {"WithLocation x, y", G::WithLocation(r, 5, 7), {5, 7, 100, 50}},
      {"WithLocation floats", G::WithLocation(r, 5.5, 7.25), {5.5, 7.25, 100, 50}},
      {"WithLocation point", G::WithLocation(r, CGPoint{1, 2}), {1, 2, 100, 50}},
      {"WithSize", G::WithSize(r, {3, 4}), {10, 20, 3, 4}},
      {"WithHeight int", G::WithHeight(r, 9), {10, 20, 100, 9}},
      {"WithWidth float", G::WithWidth(r, 9.5), {10, 20, 9.5, 50}},
      {"AddToSize", G::AddToSize(r, CGSize{1, 2}), {10, 20, 101, 52}},
      {"AddToSize point", G::AddToSize(r, CGPoint{1, 2}), {10, 20, 101, 52}},
      {"AddToLocation", G::AddToLocation(r, 1, 2), {11, 22, 100, 50}},
      {"Add four", G::Add(r, 1, 2, 3, 4), {11, 22, 103, 54}},
      {"Add pairs", G::Add(r, CGPoint{1, 2}, CGSize{3, 4}), {11, 22, 103, 54}},
      {"SubtractFromSize", G::SubtractFromSize(r, 1, 2), {10, 20, 99, 48}},
      {"SubtractFromLocation", G::SubtractFromLocation(r, CGPoint{1, 2}), {9, 18, 100, 50}},
      {"Subtract pairs", G::Subtract(r, CGPoint{1, 2}, CGSize{3, 4}), {9, 18, 97, 46}},
  };
  for (const auto& row : rows) EXPECT_EQ(row.Actual, row.Expected) << row.Name;
  // Right is x plus width, 10 + 100. Bottom is y plus height, 20 + 50.
  EXPECT_EQ(G::Right(r), 110);
  EXPECT_EQ(G::Bottom(r), 70);
}

TEST(GeometryExtensionsTest, PairArithmetic) {
  // Adding an IntPoint to a CGPoint gives a CGPoint and keeps the fraction: 1.5 + 1 = 2.5.
  EXPECT_EQ(G::Add(CGPoint{1.5, 2}, IntPoint{1, 2}), (CGPoint{2.5, 4}));
  EXPECT_EQ(G::Add(CGPoint{1, 2}, CGSize{3, 4}), (CGPoint{4, 6}));
  // Integer subtraction may go negative: 2 - 7 = -5 in x would be wrong here, as the y part is 5 -
  // 7 = -2 and the x part is 5 - 2 = 3.
  EXPECT_EQ(G::Subtract(IntPoint{5, 5}, IntPoint{2, 7}), (IntPoint{3, -2}));
  EXPECT_EQ(G::Subtract(CGSize{5, 5}, CGPoint{1, 2}), (CGSize{4, 3}));
  EXPECT_EQ(G::Subtract(IntSize{3, 3}, CGSize{0.5, 1.5}), (IntSize{2, 2}));  // 2.5 and 1.5 to even
}

TEST(GeometryExtensionsTest, RoundingToIntegersIsHalfToEvenAndChecked) {
  struct Row {
    double Value;
    std::int32_t Expected;
  };
  // Exact halves go to the even neighbour, so -0.5 gives 0 and 3.5 gives 4. Both int32 limits
  // convert exactly.
  const Row rows[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-0.5, 0},
                      {2147483647.0, 2147483647}, {-2147483648.0, -2147483647 - 1}};
  for (const auto& row : rows) EXPECT_EQ(G::RoundToInt32(row.Value), row.Expected) << row.Value;
  // One past either limit, NaN and infinity all throw overflow_error instead of wrapping.
  for (const double bad : {2147483648.0, -2147483649.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(G::RoundToInt32(bad), std::overflow_error) << bad;
  }
  // 0 minus -2147483648 is 2147483648, one above the int32 maximum, so the checked subtraction
  // throws.
  EXPECT_THROW(G::Subtract(IntPoint{0, 0}, CGPoint{-2147483648.0, 0}), std::overflow_error);
  // Integer sizes are checked as well: the maximum plus 1 throws.
  EXPECT_THROW(G::Add(IntSize{std::numeric_limits<std::int32_t>::max(), 0}, IntSize{1, 0}), std::overflow_error);
}

}  // namespace
}  // namespace QuorvelsLib
