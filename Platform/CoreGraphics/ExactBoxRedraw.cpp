/*
 * Redraws a box of an image surface by first copying aside the ring of pixels between the box and
 * the box widened by kMargin, then drawing clipped to the widened box, then copying the ring back
 * over what the drawing left there. The ring is walked three times in one fixed order: to size the
 * buffer, to save it, and to restore it.
 */
#include "Platform/CoreGraphics/ExactBoxRedraw.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "Platform/CoreGraphics/CairoHandles.h"

namespace CoreGraphics {

void ExactBoxRedraw::Redraw(cairo_surface_t* surface, const cairo_rectangle_int_t& box,
                            const std::function<void(cairo_t*)>& draw) {
  const int surfaceWidth = cairo_image_surface_get_width(surface);
  const int surfaceHeight = cairo_image_surface_get_height(surface);
  // The widened box, clamped to the surface: a box at x 2, width 10, on a surface 100 wide gives
  // x0 = max(-2, 0) = 0 and x1 = min(16, 100) = 16.
  const int x0 = std::max(box.x - kMargin, 0), y0 = std::max(box.y - kMargin, 0);
  const int x1 = std::min(box.x + box.width + kMargin, surfaceWidth);
  const int y1 = std::min(box.y + box.height + kMargin, surfaceHeight);
  // A box wholly off the surface draws nothing.
  if (x1 <= x0 || y1 <= y0) return;
  const int stride = cairo_image_surface_get_stride(surface);
  unsigned char* pixels = cairo_image_surface_get_data(surface);
  // Calls `span(y, from, to)` for each row piece of the ring, always in the
  // same order; a box at the surface's edges has no ring there. Only the
  // ring is kept aside: for a whole frame that is nothing.
  const auto forEachRingSpan = [&](auto&& span) {
    for (int y = y0; y < y1; ++y) {
      if (y < box.y || y >= box.y + box.height) {
        span(y, x0, x1);
      } else {
        // Rows crossing the box keep only the pieces left and right of it; a piece can come out
        // empty or reversed, which the sizing clamps to zero and the copies skip.
        span(y, x0, std::max(box.x, x0));
        span(y, std::min(box.x + box.width, x1), x1);
      }
    }
  };
  const auto spanPixels = [&](int y, int from) { return pixels + static_cast<std::ptrdiff_t>(y) * stride + from * 4; };
  std::size_t ringBytes = 0;
  forEachRingSpan([&](int, int from, int to) { ringBytes += static_cast<std::size_t>(std::max(to - from, 0)) * 4; });
  ring_.resize(ringBytes);
  // Flushed so that drawing Cairo still holds is in the bytes saved.
  cairo_surface_flush(surface);
  std::size_t at = 0;
  forEachRingSpan([&](int y, int from, int to) {
    if (to <= from) return;
    const std::size_t bytes = static_cast<std::size_t>(to - from) * 4;
    std::memcpy(ring_.data() + at, spanPixels(y, from), bytes);
    at += bytes;
  });
  {
    // The scope destroys the context before the flush below, so the drawing is finished when the
    // ring is put back.
    CairoPtr cr(cairo_create(surface));
    cairo_rectangle(cr.get(), x0, y0, x1 - x0, y1 - y0);
    cairo_clip(cr.get());
    draw(cr.get());
  }
  cairo_surface_flush(surface);
  at = 0;
  forEachRingSpan([&](int y, int from, int to) {
    if (to <= from) return;
    const std::size_t bytes = static_cast<std::size_t>(to - from) * 4;
    std::memcpy(spanPixels(y, from), ring_.data() + at, bytes);
    at += bytes;
  });
  // Tells Cairo its pixels were written directly.
  cairo_surface_mark_dirty_rectangle(surface, x0, y0, x1 - x0, y1 - y0);
}

}  // namespace CoreGraphics
