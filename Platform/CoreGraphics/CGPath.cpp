/*
 * Collects a path as a list of move, line, cubic curve and close elements, tracking the current
 * point, the first point of the current subpath, and whether that subpath is still open. Every add
 * goes through Continue, which turns a first drawing call on an empty path into a move and reopens
 * a closed subpath at its start point. Quadratic curves, arcs, ellipses and rounded rectangles are
 * all stored as cubic curves. AddArcToPoint finds a tangent circle and hands it to AddArc, and
 * AddRoundedRect is built from four such corners.
 */
#include "Platform/CoreGraphics/CGPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace CoreGraphics {
namespace {

constexpr CGFloat kTwoPi = 2 * std::numbers::pi;

CGFloat Length(CGFloat x, CGFloat y) { return std::hypot(x, y); }

}  // namespace

void CGPath::Add(Element element) { elements_.push_back(element); }

void CGPath::MoveToPoint(CGFloat x, CGFloat y) {
  Add({ElementType::MoveTo, {{x, y}}});
  // Both points are set here so that a later close returns to this point.
  current_ = subpathStart_ = {x, y};
  open_ = true;
}

bool CGPath::Continue() {
  if (elements_.empty()) return false;
  // After a close, current_ already holds the closed subpath's start, so the new subpath begins
  // there.
  if (!open_) MoveToPoint(current_.X, current_.Y);
  return true;
}

void CGPath::AddLineToPoint(CGFloat x, CGFloat y) {
  if (!Continue()) {
    MoveToPoint(x, y);
    return;
  }
  Add({ElementType::LineTo, {{x, y}}});
  current_ = {x, y};
}

void CGPath::AddQuadCurveToPoint(CGFloat cpx, CGFloat cpy, CGFloat x, CGFloat y) {
  // On an empty path the move goes to the control point, so p0 equals it and the curve starts
  // there.
  if (!Continue()) MoveToPoint(cpx, cpy);
  const CGPoint p0 = current_;
  // Degree elevation: each cubic control point lies two thirds of the way from an end point
  // towards the quadratic control point, e.g. p0 (0,0), cp (3,0) gives a first control point at
  // (2,0).
  AddCurveToPoint(p0.X + 2.0 / 3 * (cpx - p0.X), p0.Y + 2.0 / 3 * (cpy - p0.Y), x + 2.0 / 3 * (cpx - x),
                  y + 2.0 / 3 * (cpy - y), x, y);
}

void CGPath::AddCurveToPoint(CGFloat cp1x, CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x, CGFloat y) {
  if (!Continue()) MoveToPoint(cp1x, cp1y);
  Add({ElementType::CurveTo, {{cp1x, cp1y}, {cp2x, cp2y}, {x, y}}});
  current_ = {x, y};
}

void CGPath::AddArc(CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise) {
  CGFloat sweep = endAngle - startAngle;
  // Sweeps are folded into the asked direction, e.g. start 0, end -pi/2, counterclockwise gives
  // -pi/2 + 2pi = 3pi/2.
  if (std::abs(sweep) >= kTwoPi) {
    sweep = clockwise ? -kTwoPi : kTwoPi;
  } else if (!clockwise && sweep < 0) {
    sweep += kTwoPi;
  } else if (clockwise && sweep > 0) {
    sweep -= kTwoPi;
  }
  const CGFloat startX = x + radius * std::cos(startAngle), startY = y + radius * std::sin(startAngle);
  if (Continue()) {
    AddLineToPoint(startX, startY);
  } else {
    MoveToPoint(startX, startY);
  }
  // A zero or non-finite sweep or radius leaves only the start point in the path.
  if (sweep == 0 || radius == 0 || !std::isfinite(sweep) || !std::isfinite(radius)) return;
  // Cubic pieces of at most a quarter turn each.
  const int pieces = static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9));
  const CGFloat step = sweep / pieces;
  // Handle length per unit radius for one piece. tan is odd, so a negative step points the handles
  // the other way.
  const CGFloat k = 4.0 / 3.0 * std::tan(step / 4);
  CGFloat a0 = startAngle;
  for (int i = 0; i < pieces; ++i) {
    const CGFloat a1 = a0 + step;
    const CGFloat c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
    AddCurveToPoint(x + radius * (c0 - k * s0), y + radius * (s0 + k * c0), x + radius * (c1 + k * s1),
                    y + radius * (s1 - k * c1), x + radius * c1, y + radius * s1);
    a0 = a1;
  }
}

void CGPath::AddArcToPoint(CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2, CGFloat radius) {
  // On an empty path p0 becomes (x1, y1), la is zero, and the result is a zero-length line.
  if (!Continue()) MoveToPoint(x1, y1);
  const CGPoint p0 = current_;
  const CGFloat ax = p0.X - x1, ay = p0.Y - y1, bx = x2 - x1, by = y2 - y1;
  const CGFloat la = Length(ax, ay), lb = Length(bx, by);
  const CGFloat cross = ax * by - ay * bx;
  // Collinearity is judged relative to the segment lengths, so the test does not depend on the
  // path's scale.
  if (radius <= 0 || la == 0 || lb == 0 || std::abs(cross) < 1e-12 * la * lb) {
    AddLineToPoint(x1, y1);
    return;
  }
  const CGFloat ux = ax / la, uy = ay / la, vx = bx / lb, vy = by / lb;
  const CGFloat cosTheta = std::clamp(ux * vx + uy * vy, -1.0, 1.0);
  const CGFloat half = std::acos(cosTheta) / 2;
  // With the rays meeting at angle theta, the tangent points lie r / tan(theta/2) from the corner
  // and the centre lies r / sin(theta/2) from it along the bisector; a right angle gives r and r
  // times sqrt 2.
  const CGFloat tangent = radius / std::tan(half);
  const CGFloat bisX = ux + vx, bisY = uy + vy, bisLen = Length(bisX, bisY);
  const CGFloat centreDistance = radius / std::sin(half);
  const CGFloat cx = x1 + bisX / bisLen * centreDistance, cy = y1 + bisY / bisLen * centreDistance;
  const CGFloat t1x = x1 + ux * tangent, t1y = y1 + uy * tangent;
  const CGFloat t2x = x1 + vx * tangent, t2y = y1 + vy * tangent;
  const CGFloat start = std::atan2(t1y - cy, t1x - cx), end = std::atan2(t2y - cy, t2x - cx);
  // The turn from the incoming to the outgoing direction decides the sweep:
  // (p0 -> p1) x (p1 -> p2) > 0 turns towards increasing angles.
  const bool turnsPositive = (-ax) * by - (-ay) * bx > 0;
  // AddArc first draws the line from p0 to the first tangent point, because the path is already
  // open here.
  AddArc(cx, cy, radius, start, end, !turnsPositive);
}

void CGPath::AddRect(const CGRect& rect) {
  // Always begins a new subpath, even when the previous one is open; the rectangle is not
  // standardized, so a negative size flips its winding.
  MoveToPoint(rect.X(), rect.Y());
  AddLineToPoint(rect.X() + rect.Width(), rect.Y());
  AddLineToPoint(rect.X() + rect.Width(), rect.Y() + rect.Height());
  AddLineToPoint(rect.X(), rect.Y() + rect.Height());
  CloseSubpath();
}

void CGPath::AddEllipseInRect(const CGRect& rect) {
  const CGRect r = rect.Standardized();
  const CGFloat rx = r.Width() / 2, ry = r.Height() / 2, cx = r.MidX(), cy = r.MidY();
  constexpr CGFloat k = 0.5522847498307936;  // 4/3 (sqrt 2 - 1)
  // Starts at the right middle and runs through (cx, cy + ry), which is towards increasing angles
  // in a y-up space.
  MoveToPoint(cx + rx, cy);
  AddCurveToPoint(cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
  AddCurveToPoint(cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
  AddCurveToPoint(cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
  AddCurveToPoint(cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
  CloseSubpath();
}

void CGPath::AddRoundedRect(const CGRect& rect, CGFloat radius) {
  const CGRect r = rect.Standardized();
  // With the radius at half the shorter side, the tangent points on those sides meet at their
  // midpoints. A radius of 0 gives plain corners, because AddArcToPoint then draws lines.
  radius = std::clamp<CGFloat>(radius, 0, std::min(r.Width(), r.Height()) / 2);
  MoveToPoint(r.MinX(), r.MidY());
  AddArcToPoint(r.MinX(), r.MinY(), r.MidX(), r.MinY(), radius);
  AddArcToPoint(r.MaxX(), r.MinY(), r.MaxX(), r.MidY(), radius);
  AddArcToPoint(r.MaxX(), r.MaxY(), r.MidX(), r.MaxY(), radius);
  AddArcToPoint(r.MinX(), r.MaxY(), r.MinX(), r.MidY(), radius);
  CloseSubpath();
}

void CGPath::AddPath(const CGPath& other, const CGAffineTransform& transform) {
  // Replaying through the public methods keeps current_, subpathStart_ and open_ right. The other
  // path's first line on an empty path becomes a move.
  for (const Element& e : other.elements_) {
    // Every slot is mapped even when the element type leaves it unused.
    const CGPoint a = transform.Apply(e.Points[0]), b = transform.Apply(e.Points[1]),
                  c = transform.Apply(e.Points[2]);
    switch (e.Type) {
      case ElementType::MoveTo: MoveToPoint(a.X, a.Y); break;
      case ElementType::LineTo: AddLineToPoint(a.X, a.Y); break;
      case ElementType::CurveTo: AddCurveToPoint(a.X, a.Y, b.X, b.Y, c.X, c.Y); break;
      case ElementType::Close: CloseSubpath(); break;
    }
  }
}

void CGPath::CloseSubpath() {
  // Closing an empty or already closed path adds nothing, so repeated closes leave a single Close
  // element.
  if (!open_) return;
  Add({ElementType::Close, {}});
  current_ = subpathStart_;
  open_ = false;
}

CGRect CGPath::BoundingBox() const noexcept {
  bool any = false;
  CGFloat x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (const Element& e : elements_) {
    // Curves count all three points, so the box can be larger than the drawn curve.
    const int count = e.Type == ElementType::CurveTo ? 3 : e.Type == ElementType::Close ? 0 : 1;
    for (int i = 0; i < count; ++i) {
      const CGPoint p = e.Points[i];
      if (!any) {
        x0 = x1 = p.X;
        y0 = y1 = p.Y;
        any = true;
      }
      x0 = std::min(x0, p.X);
      x1 = std::max(x1, p.X);
      y0 = std::min(y0, p.Y);
      y1 = std::max(y1, p.Y);
    }
  }
  // An empty path, or one with no points, gives the zero rectangle at the origin.
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace CoreGraphics
