#pragma once
// Stands in for the platform's mutable path: subpaths of lines and cubic
// curves (arcs and quadratic curves are stored as cubic curves), in the
// path's own coordinates. A context adds a path through its current
// transform at the time of the call.
//
// Angles are in radians; `clockwise` follows the platform's convention in a
// y-up space: false sweeps towards increasing angles, true towards
// decreasing ones.

#include <vector>

#include "Platform/CoreGraphics/CGAffineTransform.h"
#include "Platform/CoreGraphics/CGGeometry.h"

namespace CoreGraphics {

class CGPath {
 public:
  enum class ElementType { MoveTo, LineTo, CurveTo, Close };
  // MoveTo and LineTo use Points[0]; CurveTo uses control points 0 and 1
  // and ends at Points[2]; Close uses none.
  struct Element {
    ElementType Type;
    CGPoint Points[3];
  };

  void MoveToPoint(CGFloat x, CGFloat y);
  // A line from the current point (a move when the path is empty). After a
  // close, a new subpath starts at the closed one's first point.
  void AddLineToPoint(CGFloat x, CGFloat y);
  void AddQuadCurveToPoint(CGFloat cpx, CGFloat cpy, CGFloat x, CGFloat y);
  void AddCurveToPoint(CGFloat cp1x, CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x, CGFloat y);
  // An arc about (x, y); a line joins the current point to its start. A
  // sweep of 2 pi or more draws the whole circle once.
  void AddArc(CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
  // A line towards (x1, y1) that turns into an arc of `radius` tangent to
  // both the line from the current point to (x1, y1) and the line from
  // there to (x2, y2). With radius 0, or collinear points, it is a line to
  // (x1, y1).
  void AddArcToPoint(CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2, CGFloat radius);
  void AddRect(const CGRect& rect);
  void AddEllipseInRect(const CGRect& rect);
  // A closed rectangle with circular corners of `radius`, clamped to half
  // the shorter side; it starts and ends at the middle of the left side.
  void AddRoundedRect(const CGRect& rect, CGFloat radius);
  // Appends `other`'s elements, each point mapped through `transform`.
  void AddPath(const CGPath& other, const CGAffineTransform& transform = {});
  void CloseSubpath();

  bool IsEmpty() const noexcept { return elements_.empty(); }
  // The last point added, or the start of the closed subpath.
  CGPoint CurrentPoint() const noexcept { return current_; }
  // The box around every point, control points included.
  CGRect BoundingBox() const noexcept;
  const std::vector<Element>& Elements() const noexcept { return elements_; }

 private:
  void Add(Element element);
  // Reopens a closed subpath at the current point; false for an empty path.
  bool Continue();

  std::vector<Element> elements_;
  CGPoint current_;
  CGPoint subpathStart_;
  bool open_ = false;  // a subpath is open for lines to join
};

}  // namespace CoreGraphics
