#pragma once
// The number of pixels that differ between two image surfaces of the same
// size (-1 when the sizes differ), for tests that expect two ways of drawing
// to give the same pixels.

#include <cairo.h>

#include <cstring>

namespace MelodeckTest {

inline int DifferingPixels(cairo_surface_t* a, cairo_surface_t* b) {
  const int width = cairo_image_surface_get_width(a), height = cairo_image_surface_get_height(a);
  if (width != cairo_image_surface_get_width(b) || height != cairo_image_surface_get_height(b)) return -1;
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  int differing = 0;
  for (int y = 0; y < height; ++y) {
    const unsigned char* rowA = cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a);
    const unsigned char* rowB = cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b);
    for (int x = 0; x < width; ++x) differing += std::memcmp(rowA + 4 * x, rowB + 4 * x, 4) != 0;
  }
  return differing;
}

}  // namespace MelodeckTest
