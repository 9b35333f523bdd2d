/*
 * Standardizes the rectangle and clamps the radius. It then traces four quarter arcs in increasing
 * angle, starting at the top-right corner; cairo_arc joins each arc to the previous one with a
 * straight side.
 */
#include "Platform/CoreGraphics/RoundedRect.h"

#include <algorithm>
#include <cmath>

namespace CoreGraphics {

void AddRoundedRect(cairo_t* cr, const CGRect& rect, CGFloat radius) {
  const CGRect r = rect.Standardized();
  radius = std::clamp<CGFloat>(radius, 0, std::min(r.Width(), r.Height()) / 2);
  if (radius == 0) {
    cairo_rectangle(cr, r.X(), r.Y(), r.Width(), r.Height());
    return;
  }
  // Keeps the first arc from being joined to an earlier current point.
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.MaxX() - radius, r.MinY() + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, r.MaxX() - radius, r.MaxY() - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, r.MinX() + radius, r.MaxY() - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, r.MinX() + radius, r.MinY() + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

}  // namespace CoreGraphics
