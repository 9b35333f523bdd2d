#pragma once
// Stands in for the platform's geometry value types: points, sizes and
// rectangles in points (user-space units), with the usual helpers.
//
// CGFloat is double, as on 64-bit devices: code may pass floats or doubles
// freely. A rectangle may have a negative width or height; the Min/Max
// helpers and Standardized() treat it as its normalised equivalent.

#include <algorithm>
#include <cmath>
#include <ostream>

namespace CoreGraphics {

using CGFloat = double;

struct CGPoint {
  CGFloat X = 0;
  CGFloat Y = 0;

  constexpr CGPoint() noexcept = default;
  constexpr CGPoint(CGFloat x, CGFloat y) noexcept : X(x), Y(y) {}
  static constexpr CGPoint Empty() noexcept { return {}; }
  friend constexpr bool operator==(const CGPoint&, const CGPoint&) noexcept = default;
};

struct CGSize {
  CGFloat Width = 0;
  CGFloat Height = 0;

  constexpr CGSize() noexcept = default;
  constexpr CGSize(CGFloat width, CGFloat height) noexcept : Width(width), Height(height) {}
  static constexpr CGSize Empty() noexcept { return {}; }
  constexpr bool IsEmpty() const noexcept { return Width <= 0 || Height <= 0; }
  friend constexpr bool operator==(const CGSize&, const CGSize&) noexcept = default;
};

struct CGRect {
  CGPoint Origin;
  CGSize Size;

  constexpr CGRect() noexcept = default;
  constexpr CGRect(CGFloat x, CGFloat y, CGFloat width, CGFloat height) noexcept
      : Origin(x, y), Size(width, height) {}
  constexpr CGRect(CGPoint origin, CGSize size) noexcept : Origin(origin), Size(size) {}
  static constexpr CGRect Empty() noexcept { return {}; }

  constexpr CGFloat X() const noexcept { return Origin.X; }
  constexpr CGFloat Y() const noexcept { return Origin.Y; }
  constexpr CGFloat Width() const noexcept { return Size.Width; }
  constexpr CGFloat Height() const noexcept { return Size.Height; }
  constexpr CGFloat MinX() const noexcept { return std::min(Origin.X, Origin.X + Size.Width); }
  constexpr CGFloat MaxX() const noexcept { return std::max(Origin.X, Origin.X + Size.Width); }
  constexpr CGFloat MidX() const noexcept { return Origin.X + Size.Width / 2; }
  constexpr CGFloat MinY() const noexcept { return std::min(Origin.Y, Origin.Y + Size.Height); }
  constexpr CGFloat MaxY() const noexcept { return std::max(Origin.Y, Origin.Y + Size.Height); }
  constexpr CGFloat MidY() const noexcept { return Origin.Y + Size.Height / 2; }
  constexpr CGPoint Center() const noexcept { return {MidX(), MidY()}; }

  // No area (zero or negative extent in either direction after normalising).
  constexpr bool IsEmpty() const noexcept { return Size.Width == 0 || Size.Height == 0; }
  constexpr CGRect Standardized() const noexcept {
    return {MinX(), MinY(), std::abs(Size.Width), std::abs(Size.Height)};
  }
  // Half-open containment: the maximum edges are outside.
  constexpr bool Contains(CGPoint p) const noexcept {
    return p.X >= MinX() && p.X < MaxX() && p.Y >= MinY() && p.Y < MaxY();
  }
  constexpr bool Contains(const CGRect& r) const noexcept {
    return r.MinX() >= MinX() && r.MaxX() <= MaxX() && r.MinY() >= MinY() && r.MaxY() <= MaxY();
  }
  constexpr bool Intersects(const CGRect& r) const noexcept {
    return r.MinX() < MaxX() && r.MaxX() > MinX() && r.MinY() < MaxY() && r.MaxY() > MinY();
  }
  // The overlap, or an empty rectangle at the origin when there is none.
  constexpr CGRect Intersection(const CGRect& r) const noexcept {
    if (!Intersects(r)) return {};
    const CGFloat x0 = std::max(MinX(), r.MinX()), y0 = std::max(MinY(), r.MinY());
    return {x0, y0, std::min(MaxX(), r.MaxX()) - x0, std::min(MaxY(), r.MaxY()) - y0};
  }
  constexpr CGRect Union(const CGRect& r) const noexcept {
    const CGFloat x0 = std::min(MinX(), r.MinX()), y0 = std::min(MinY(), r.MinY());
    return {x0, y0, std::max(MaxX(), r.MaxX()) - x0, std::max(MaxY(), r.MaxY()) - y0};
  }
  // Shrinks by dx on the left and right and dy on the top and bottom
  // (negative values grow it).
  constexpr CGRect Inset(CGFloat dx, CGFloat dy) const noexcept {
    const CGRect s = Standardized();
    return {s.Origin.X + dx, s.Origin.Y + dy, s.Size.Width - 2 * dx, s.Size.Height - 2 * dy};
  }
  constexpr CGRect Offset(CGFloat dx, CGFloat dy) const noexcept {
    return {Origin.X + dx, Origin.Y + dy, Size.Width, Size.Height};
  }
  // The smallest rectangle with whole-number edges that contains this one.
  CGRect Integral() const noexcept {
    const CGRect s = Standardized();
    const CGFloat x0 = std::floor(s.MinX()), y0 = std::floor(s.MinY());
    return {x0, y0, std::ceil(s.MaxX()) - x0, std::ceil(s.MaxY()) - y0};
  }

  friend constexpr bool operator==(const CGRect&, const CGRect&) noexcept = default;
};

std::ostream& operator<<(std::ostream& out, const CGPoint& p);
std::ostream& operator<<(std::ostream& out, const CGSize& s);
std::ostream& operator<<(std::ostream& out, const CGRect& r);

}  // namespace CoreGraphics
