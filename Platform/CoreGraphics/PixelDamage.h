#pragma once
// The pixels of a frame that must be drawn again: a short list of device
// pixel rectangles, each clipped to the frame, where rectangles that overlap
// are merged into their bounding box (a few larger boxes redraw a little
// more but cost far less per box than many small ones), and so are boxes
// that touch when their bounding box holds no other pixel (two strips of
// different heights side by side stay apart). Plain value, any thread.

#include <cairo.h>

#include <vector>

namespace CoreGraphics {

// The pixels two rectangles share (empty, all zero, when none).
cairo_rectangle_int_t PixelIntersection(const cairo_rectangle_int_t& a, const cairo_rectangle_int_t& b) noexcept;

class PixelDamage {
 public:
  // Nothing damaged, in a frame of `width` x `height` pixels.
  PixelDamage(int width, int height) noexcept : width_(width), height_(height) {}

  // Adds a rectangle (clipped to the frame; empty ones are ignored).
  void Add(cairo_rectangle_int_t rect);
  // Damages the whole frame.
  void AddEverything();

  bool Empty() const noexcept { return rects_.empty(); }
  bool Everything() const noexcept;
  const std::vector<cairo_rectangle_int_t>& Rects() const noexcept { return rects_; }
  // The number of pixels the rectangles cover.
  long long Area() const noexcept;

 private:
  int width_, height_;
  std::vector<cairo_rectangle_int_t> rects_;
};

}  // namespace CoreGraphics
