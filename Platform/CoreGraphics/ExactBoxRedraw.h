#pragma once
// Redraws a box of an image surface's pixels so that they come out as a
// drawing of the whole surface would leave them.
//
// Where a clip box cuts a shape, the shape's edges are split there and the
// pixels next to the cut can come out a level lighter or darker than
// without the cut. So the drawing is clipped to a box a few pixels wider,
// and the ring between the two is put back as it was: every pixel kept is
// then one drawn as an unclipped drawing draws it, and the pixels outside
// the box are untouched.
//
// One per thread that redraws (it keeps the ring's scratch buffer); the
// surface belongs to the caller.

#include <cairo.h>

#include <functional>
#include <vector>

namespace CoreGraphics {

class ExactBoxRedraw {
 public:
  // How far past the box the drawing is allowed to reach.
  static constexpr int kMargin = 4;

  // Calls `draw` with a context on `surface` in device pixels, clipped to
  // `box` widened by kMargin (within the surface); afterwards only the
  // pixels inside `box` differ from before.
  void Redraw(cairo_surface_t* surface, const cairo_rectangle_int_t& box, const std::function<void(cairo_t*)>& draw);

 private:
  std::vector<unsigned char> ring_;
};

}  // namespace CoreGraphics
