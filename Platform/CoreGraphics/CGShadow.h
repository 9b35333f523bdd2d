#pragma once
// A drop shadow as the drawing context casts it (Cairo has none): the
// alpha of what was drawn, moved by an offset, softened by a blur and
// painted in one colour underneath the drawing.
//
// Offset and blur are in device pixels, taken from user space by the
// transform in force when the shadow was set, so a shadow keeps its place
// when the transform changes later, as the platform's does.

#include <cairo.h>

#include "Platform/CoreGraphics/CGColor.h"
#include "Platform/CoreGraphics/CGGeometry.h"

namespace CoreGraphics {

struct CGShadow {
  CGSize DeviceOffset;
  CGFloat DeviceBlur = 0;
  CGColor Color;

  // Paints the shadow of `content` (a pattern drawn under `cr`'s current
  // transform, as cairo_pop_group leaves it) onto `cr` within its clip.
  void Paint(cairo_t* cr, cairo_pattern_t* content) const;
};

}  // namespace CoreGraphics
