#pragma once
// Rounded-rectangle paths and fills shared by the toolkit's own drawing (the
// message summary view, the glass button). Holds no state; any thread, as
// long as each context is used by one thread at a time.
//
// Every radius is clamped to half the shorter side (and to 0 from below):
// a larger one would make the corner arcs cross and the shape self-intersect.

#include "Platform/CoreGraphics/CGContext.h"
#include "Platform/CoreGraphics/CGPath.h"

namespace TableDialog {

class GraphicsUtil {
 public:
  // The square (0, 0, side, side) with rounded corners, starting at the
  // middle of its right side, (side, side / 2), and turning through the
  // corners at (side, side), (0, side), (0, 0) and (side, 0) before closing.
  static CoreGraphics::CGPath MakeRoundedRectPath(CoreGraphics::CGFloat side, CoreGraphics::CGFloat radius);
  // `rect` with rounded corners, starting at the middle of its left side and
  // turning through the corners at minimum x and y, maximum x and minimum y,
  // maximum x and y, minimum x and maximum y before closing. Radius 0 gives
  // the plain rectangle.
  static CoreGraphics::CGPath MakeRoundedRectPath(const CoreGraphics::CGRect& rect, CoreGraphics::CGFloat radius);
  // Adds the rounded path of `rect` to the context's current path and fills
  // it with the current fill colour.
  static void FillRoundedRect(CoreGraphics::CGContext& context, const CoreGraphics::CGRect& rect,
                              CoreGraphics::CGFloat radius);
};

}  // namespace TableDialog
