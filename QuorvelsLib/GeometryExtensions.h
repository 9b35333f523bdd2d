#pragma once
// Stateless arithmetic on points, sizes and rectangles: sums and
// differences of pairs (floating-point CGPoint/CGSize and the integer
// IntPoint/IntSize), and copies of a rectangle with its edges, origin or
// size set or moved. Every helper takes its values by copy and returns a new
// value.
//
// Integer results are exact: a float is rounded to the nearest integer (a
// half to the even one), and a result outside 32 bits, or a NaN, throws
// std::overflow_error. Any thread.

#include <cstdint>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "QuorvelsLib/IntPoint.h"
#include "QuorvelsLib/IntSize.h"

namespace QuorvelsLib::GeometryExtensions {

using CoreGraphics::CGFloat;
using CoreGraphics::CGPoint;
using CoreGraphics::CGRect;
using CoreGraphics::CGSize;

// The nearest 32-bit integer, a half to the even one; throws
// std::overflow_error when it does not fit (or for NaN).
std::int32_t RoundToInt32(double value);

// Points.
CGPoint Subtract(CGPoint a, CGPoint b) noexcept;
CGPoint Add(CGPoint a, CGPoint b) noexcept;
CGPoint Add(CGPoint a, IntPoint b) noexcept;
CGPoint Add(CGPoint a, CGSize b) noexcept;
IntPoint Add(IntPoint a, IntPoint b);
IntPoint Subtract(IntPoint a, IntPoint b);
// `a` minus `b`, rounded to integers.
IntPoint Subtract(IntPoint a, CGPoint b);

// Sizes.
CGSize Subtract(CGSize a, CGSize b) noexcept;
CGSize Add(CGSize a, CGSize b) noexcept;
CGSize Add(CGSize a, IntSize b) noexcept;
CGSize Add(CGSize a, CGPoint b) noexcept;
IntSize Add(IntSize a, IntSize b);
IntSize Subtract(IntSize a, IntSize b);
IntSize Subtract(IntSize a, CGSize b);
CGSize Subtract(CGSize a, CGPoint b) noexcept;

// Rectangles.
CGFloat Right(const CGRect& rect) noexcept;   // X + Width
CGFloat Bottom(const CGRect& rect) noexcept;  // Y + Height
// A copy at another origin, size kept.
CGRect WithLocation(const CGRect& rect, CGPoint origin) noexcept;
CGRect WithLocation(const CGRect& rect, CGFloat x, CGFloat y) noexcept;
CGRect WithLocation(const CGRect& rect, std::int32_t x, std::int32_t y) noexcept;
CGRect WithSize(const CGRect& rect, CGSize size) noexcept;
CGRect WithHeight(const CGRect& rect, std::int32_t height) noexcept;
CGRect WithHeight(const CGRect& rect, CGFloat height) noexcept;
CGRect WithWidth(const CGRect& rect, std::int32_t width) noexcept;
CGRect WithWidth(const CGRect& rect, CGFloat width) noexcept;
// Growing and moving.
CGRect AddToSize(const CGRect& rect, CGSize size) noexcept;
CGRect AddToLocation(const CGRect& rect, CGPoint offset) noexcept;
CGRect Add(const CGRect& rect, CGPoint offset, CGSize size) noexcept;
CGRect Add(const CGRect& rect, CGFloat x, CGFloat y, CGFloat width, CGFloat height) noexcept;
CGRect AddToSize(const CGRect& rect, CGFloat width, CGFloat height) noexcept;
// The pair's X to Width and Y to Height.
CGRect AddToSize(const CGRect& rect, CGPoint amount) noexcept;
CGRect AddToLocation(const CGRect& rect, CGFloat x, CGFloat y) noexcept;
// Shrinking and moving back.
CGRect SubtractFromSize(const CGRect& rect, CGSize size) noexcept;
CGRect SubtractFromLocation(const CGRect& rect, CGPoint offset) noexcept;
CGRect Subtract(const CGRect& rect, CGFloat x, CGFloat y, CGFloat width, CGFloat height) noexcept;
CGRect SubtractFromSize(const CGRect& rect, CGFloat width, CGFloat height) noexcept;
CGRect SubtractFromLocation(const CGRect& rect, CGFloat x, CGFloat y) noexcept;
CGRect Subtract(const CGRect& rect, CGPoint offset, CGSize size) noexcept;

}  // namespace QuorvelsLib::GeometryExtensions
