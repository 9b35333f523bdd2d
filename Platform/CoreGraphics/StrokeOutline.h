#pragma once
// The outline of a stroke as a fillable path: each subpath of a flattened
// Cairo path becomes the area its stroke covers at `lineWidth` (miter joins
// within `miterLimit`, bevels beyond; butt caps). Closed subpaths give an
// outer and a reversed inner ring, so the non-zero rule fills the band.

#include <cairo.h>

#include "Platform/CoreGraphics/CGPath.h"

namespace CoreGraphics {

CGPath StrokeOutline(const cairo_path_t& flatPath, CGFloat lineWidth, CGFloat miterLimit);

}  // namespace CoreGraphics
