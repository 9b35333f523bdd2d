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
  const int x0 = std::max(box.x - kMargin, 0), y0 = std::max(box.y - kMargin, 0);
  const int x1 = std::min(box.x + box.width + kMargin, surfaceWidth);
  const int y1 = std::min(box.y + box.height + kMargin, surfaceHeight);
  if (x1 <= x0 || y1 <= y0) return;
  const int stride = cairo_image_surface_get_stride(surface);
  const std::size_t rowBytes = static_cast<std::size_t>(x1 - x0) * 4;
  ring_.resize(rowBytes * static_cast<std::size_t>(y1 - y0));
  cairo_surface_flush(surface);
  unsigned char* pixels = cairo_image_surface_get_data(surface);
  for (int y = y0; y < y1; ++y) {
    std::memcpy(ring_.data() + rowBytes * (y - y0), pixels + static_cast<std::ptrdiff_t>(y) * stride + x0 * 4, rowBytes);
  }
  {
    CairoPtr cr(cairo_create(surface));
    cairo_rectangle(cr.get(), x0, y0, x1 - x0, y1 - y0);
    cairo_clip(cr.get());
    draw(cr.get());
  }
  cairo_surface_flush(surface);
  const auto restore = [&](int y, int from, int to) {
    if (to <= from) return;
    std::memcpy(pixels + static_cast<std::ptrdiff_t>(y) * stride + from * 4,
                ring_.data() + rowBytes * (y - y0) + static_cast<std::size_t>(from - x0) * 4,
                static_cast<std::size_t>(to - from) * 4);
  };
  const int bx0 = std::max(box.x, x0), bx1 = std::min(box.x + box.width, x1);
  for (int y = y0; y < y1; ++y) {
    if (y < box.y || y >= box.y + box.height) {
      restore(y, x0, x1);
    } else {
      restore(y, x0, bx0);
      restore(y, std::max(bx1, x0), x1);
    }
  }
  cairo_surface_mark_dirty_rectangle(surface, x0, y0, x1 - x0, y1 - y0);
}

}  // namespace CoreGraphics
