/*
 * Paints an image straight when its placement samples exactly. Otherwise it resamples the image
 * into a scratch ARGB32 surface the size of the whole device pixels it covers. It then puts that
 * surface on at a whole-pixel offset under an identity matrix, so the clip only selects pixels and
 * never shifts samples. Alpha is applied only in that last paint.
 */
#include "Platform/CoreGraphics/ResampledPaint.h"

#include <algorithm>
#include <cmath>

#include "Platform/CoreGraphics/CairoHandles.h"

namespace CoreGraphics {
namespace {

// Past this many pixels an image is painted straight.
constexpr double kLargestBox = 2048.0 * 2048.0;

void PaintStraight(cairo_t* cr, cairo_surface_t* image, cairo_filter_t filter, double alpha) {
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(cr), filter);
  cairo_paint_with_alpha(cr, alpha);
}

}  // namespace

bool SamplesExactly(const cairo_matrix_t& m) {
  const auto fits = [](double v, double units) { return std::abs(v * units - std::round(v * units)) < 1e-9; };
  const double sx = 1 / m.xx, sy = 1 / m.yy;
  // sx is image pixels per device pixel, and -x0 * sx is the image position of device pixel 0.
  // Scale 2 with x0 = 0.3 gives 0.5 (16384/32768, exact) and -0.15 (9830.4/65536, not exact), so
  // that placement is resampled.
  return fits(sx, 32768) && fits(sy, 32768) && fits(-m.x0 * sx, 65536) && fits(-m.y0 * sy, 65536);
}

void PaintResampled(cairo_t* cr, cairo_surface_t* image, cairo_filter_t filter, double alpha) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy == 0 && m.yx == 0 && m.xx != 0 && m.yy != 0 && SamplesExactly(m)) {
    PaintStraight(cr, image, filter, alpha);
    return;
  }
  // The whole device pixels the image covers.
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const double cx : {0, cairo_image_surface_get_width(image)}) {
    for (const double cy : {0, cairo_image_surface_get_height(image)}) {
      double x = cx, y = cy;
      cairo_matrix_transform_point(&m, &x, &y);
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  // The 1e-9 keeps a corner lying on a whole pixel from growing the box by one pixel.
  x0 = std::floor(x0 + 1e-9), y0 = std::floor(y0 + 1e-9), x1 = std::ceil(x1 - 1e-9), y1 = std::ceil(y1 - 1e-9);
  if (x1 <= x0 || y1 <= y0 || !std::isfinite(x0 + y0 + x1 + y1) || (x1 - x0) * (y1 - y0) > kLargestBox ||
      std::max({std::abs(x0), std::abs(y0), std::abs(x1), std::abs(y1)}) > 1e6) {
    PaintStraight(cr, image, filter, alpha);
    return;
  }
  CairoSurfacePtr box(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)));
  {
    CairoPtr whole(cairo_create(box.get()));
    // Translating by the box origin first keeps the image's fractional offset within the box the
    // same as on the device.
    cairo_translate(whole.get(), -x0, -y0);
    cairo_transform(whole.get(), &m);
    PaintStraight(whole.get(), image, filter, 1);
  }
  cairo_save(cr);
  // With the identity matrix and whole x0, y0, each box pixel meets exactly one device pixel.
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, box.get(), x0, y0);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

}  // namespace CoreGraphics
