/*
 * Arithmetic on point, size and rectangle values. Integer results are computed in 64 bits and
 * throw std::overflow_error outside the 32-bit range. Results that mix an integer point or size
 * with a float one are rounded half to even before the same check. Float-only results are
 * unchecked and noexcept. The rectangle helpers return new rectangles: the With functions replace
 * one part, and every rectangle Add and Subtract goes through the four-value Add, which shifts the
 * origin and grows the size.
 */
#include "QuorvelsLib/GeometryExtensions.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace QuorvelsLib::GeometryExtensions {

namespace {

using Limits = std::numeric_limits<std::int32_t>;

// Example: 2147483648, one past the maximum, throws; 2147483647 passes.
std::int32_t Checked(std::int64_t value) {
  if (value < Limits::min() || value > Limits::max()) {
    throw std::overflow_error("geometry value out of 32-bit range: " + std::to_string(value));
  }
  return static_cast<std::int32_t>(value);
}

// Widening one operand to 64 bits makes the sum exact before the check, so INT32_MAX + 1 throws
// instead of wrapping.
std::int32_t Sum(std::int32_t a, std::int32_t b) { return Checked(std::int64_t{a} + b); }
std::int32_t Difference(std::int32_t a, std::int32_t b) { return Checked(std::int64_t{a} - b); }

}  // namespace

std::int32_t RoundToInt32(double value) {
  // NaN fails every comparison, so without this check it would pass the range check below.
  if (std::isnan(value)) throw std::overflow_error("geometry value is not a number");
  double rounded = std::floor(value);
  const double fraction = value - rounded;
  // Ties go to the even neighbour: 2.5 stays 2, 3.5 becomes 4, and −2.5 (floor −3, odd) becomes
  // −2.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2) != 0)) rounded += 1;
  // Checked before the cast because converting an out-of-range double to an integer is undefined.
  // Infinities also throw here.
  if (rounded < Limits::min() || rounded > Limits::max()) {
    throw std::overflow_error("geometry value out of 32-bit range: " + std::to_string(value));
  }
  return static_cast<std::int32_t>(rounded);
}

CGPoint Subtract(CGPoint a, CGPoint b) noexcept { return {a.X - b.X, a.Y - b.Y}; }
CGPoint Add(CGPoint a, CGPoint b) noexcept { return {a.X + b.X, a.Y + b.Y}; }
// The integer coordinates are converted to CGFloat, and the sum is not checked.
CGPoint Add(CGPoint a, IntPoint b) noexcept { return {a.X + b.X, a.Y + b.Y}; }
CGPoint Add(CGPoint a, CGSize b) noexcept { return {a.X + b.Width, a.Y + b.Height}; }
IntPoint Add(IntPoint a, IntPoint b) { return {Sum(a.X, b.X), Sum(a.Y, b.Y)}; }
IntPoint Subtract(IntPoint a, IntPoint b) { return {Difference(a.X, b.X), Difference(a.Y, b.Y)}; }
// Example: (10, 10) minus (0.5, 1.5) gives 9.5 and 8.5, which round to (10, 8).
IntPoint Subtract(IntPoint a, CGPoint b) { return {RoundToInt32(a.X - b.X), RoundToInt32(a.Y - b.Y)}; }

CGSize Subtract(CGSize a, CGSize b) noexcept { return {a.Width - b.Width, a.Height - b.Height}; }
CGSize Add(CGSize a, CGSize b) noexcept { return {a.Width + b.Width, a.Height + b.Height}; }
CGSize Add(CGSize a, IntSize b) noexcept { return {a.Width + b.Width, a.Height + b.Height}; }
// Adds the point's X to the width and its Y to the height.
CGSize Add(CGSize a, CGPoint b) noexcept { return {a.Width + b.X, a.Height + b.Y}; }
IntSize Add(IntSize a, IntSize b) { return {Sum(a.Width, b.Width), Sum(a.Height, b.Height)}; }
IntSize Subtract(IntSize a, IntSize b) { return {Difference(a.Width, b.Width), Difference(a.Height, b.Height)}; }
IntSize Subtract(IntSize a, CGSize b) {
  return {RoundToInt32(a.Width - b.Width), RoundToInt32(a.Height - b.Height)};
}
CGSize Subtract(CGSize a, CGPoint b) noexcept { return {a.Width - b.X, a.Height - b.Y}; }

CGFloat Right(const CGRect& rect) noexcept { return rect.X() + rect.Width(); }
CGFloat Bottom(const CGRect& rect) noexcept { return rect.Y() + rect.Height(); }

// Keeps the size and replaces only the origin.
CGRect WithLocation(const CGRect& rect, CGPoint origin) noexcept { return {origin, rect.Size}; }
CGRect WithLocation(const CGRect& rect, CGFloat x, CGFloat y) noexcept { return WithLocation(rect, CGPoint{x, y}); }
CGRect WithLocation(const CGRect& rect, std::int32_t x, std::int32_t y) noexcept {
  return WithLocation(rect, CGPoint(x, y));
}
CGRect WithSize(const CGRect& rect, CGSize size) noexcept { return {rect.Origin, size}; }
CGRect WithHeight(const CGRect& rect, std::int32_t height) noexcept { return WithHeight(rect, CGFloat(height)); }
CGRect WithHeight(const CGRect& rect, CGFloat height) noexcept { return {rect.X(), rect.Y(), rect.Width(), height}; }
CGRect WithWidth(const CGRect& rect, std::int32_t width) noexcept { return WithWidth(rect, CGFloat(width)); }
CGRect WithWidth(const CGRect& rect, CGFloat width) noexcept { return {rect.X(), rect.Y(), width, rect.Height()}; }

// Example: (10, 10, 100, 50) with 5, 5, 20, 10 gives (15, 15, 120, 60).
CGRect Add(const CGRect& rect, CGFloat x, CGFloat y, CGFloat width, CGFloat height) noexcept {
  return {rect.X() + x, rect.Y() + y, rect.Width() + width, rect.Height() + height};
}
CGRect AddToSize(const CGRect& rect, CGSize size) noexcept { return Add(rect, 0, 0, size.Width, size.Height); }
CGRect AddToLocation(const CGRect& rect, CGPoint offset) noexcept { return Add(rect, offset.X, offset.Y, 0, 0); }
CGRect Add(const CGRect& rect, CGPoint offset, CGSize size) noexcept {
  return Add(rect, offset.X, offset.Y, size.Width, size.Height);
}
CGRect AddToSize(const CGRect& rect, CGFloat width, CGFloat height) noexcept { return Add(rect, 0, 0, width, height); }
CGRect AddToSize(const CGRect& rect, CGPoint amount) noexcept { return Add(rect, 0, 0, amount.X, amount.Y); }
CGRect AddToLocation(const CGRect& rect, CGFloat x, CGFloat y) noexcept { return Add(rect, x, y, 0, 0); }

CGRect Subtract(const CGRect& rect, CGFloat x, CGFloat y, CGFloat width, CGFloat height) noexcept {
  // Negating every part makes Subtract the mirror of Add: (10, 10, 100, 50) less 5, 5, 20, 10
  // gives (5, 5, 80, 40).
  return Add(rect, -x, -y, -width, -height);
}
CGRect SubtractFromSize(const CGRect& rect, CGSize size) noexcept {
  return Subtract(rect, 0, 0, size.Width, size.Height);
}
CGRect SubtractFromLocation(const CGRect& rect, CGPoint offset) noexcept {
  // Moves the origin back by the offset and leaves the size unchanged.
  return Subtract(rect, offset.X, offset.Y, 0, 0);
}
CGRect SubtractFromSize(const CGRect& rect, CGFloat width, CGFloat height) noexcept {
  return Subtract(rect, 0, 0, width, height);
}
CGRect SubtractFromLocation(const CGRect& rect, CGFloat x, CGFloat y) noexcept { return Subtract(rect, x, y, 0, 0); }
CGRect Subtract(const CGRect& rect, CGPoint offset, CGSize size) noexcept {
  return Subtract(rect, offset.X, offset.Y, size.Width, size.Height);
}

}  // namespace QuorvelsLib::GeometryExtensions
