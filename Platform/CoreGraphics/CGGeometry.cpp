/*
 * Prints points as (x, y), sizes as (w x h) and rectangles as (x, y, w, h), using the stored
 * origin and size without standardizing negative extents.
 */
#include "Platform/CoreGraphics/CGGeometry.h"

namespace CoreGraphics {

std::ostream& operator<<(std::ostream& out, const CGPoint& p) { return out << '(' << p.X << ", " << p.Y << ')'; }

std::ostream& operator<<(std::ostream& out, const CGSize& s) {
  return out << '(' << s.Width << " x " << s.Height << ')';
}

std::ostream& operator<<(std::ostream& out, const CGRect& r) {
  return out << '(' << r.Origin.X << ", " << r.Origin.Y << ", " << r.Size.Width << ", " << r.Size.Height << ')';
}

}  // namespace CoreGraphics
