#pragma once
// Adds a rectangle with circular corners of `radius` (clamped to half the
// shorter side) to Cairo's current path, as one closed subpath. Radius 0
// gives the plain rectangle.

#include <cairo.h>

#include "Platform/CoreGraphics/CGGeometry.h"

namespace CoreGraphics {

void AddRoundedRect(cairo_t* cr, const CGRect& rect, CGFloat radius);

}  // namespace CoreGraphics
