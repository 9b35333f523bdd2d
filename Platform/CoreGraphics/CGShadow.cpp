/*
 * Paints a shadow of a drawing: the content pattern's alpha is rendered in device space into an A8
 * surface, blurred, and then used as a mask for the shadow colour at the device offset. The area
 * rendered is the device-space bounds of the clip, moved back by the offset and widened by the
 * blur radius, so only shadow pixels that can land inside the clip are made. Regions that are
 * non-finite, empty, too wide, or too far from the origin are skipped.
 */
#include "Platform/CoreGraphics/CGShadow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/CoreGraphics/CairoHandles.h"

namespace CoreGraphics {
namespace {

// Keeping every edge within this distance keeps the int conversions below in range.
constexpr double kFarthest = 1 << 24;    // device pixels from the origin

// One pass of a running-sum box blur over rows (or columns) of an A8 surface.
void BoxBlur(unsigned char* data, int width, int height, int stride, int radius, bool horizontal) {
  const int lines = horizontal ? height : width;
  const int length = horizontal ? width : height;
  const int step = horizontal ? 1 : stride;
  const int lineStep = horizontal ? stride : 1;
  // Each line is copied first, because the blurred values are written back in place and would
  // otherwise feed into the sums that follow.
  std::vector<unsigned char> line(static_cast<std::size_t>(length));
  const int window = 2 * radius + 1;
  for (int l = 0; l < lines; ++l) {
    unsigned char* base = data + static_cast<std::ptrdiff_t>(l) * lineStep;
    for (int i = 0; i < length; ++i) line[static_cast<std::size_t>(i)] = base[static_cast<std::ptrdiff_t>(i) * step];
    int sum = 0;
    // Pixels beyond the ends count as zero but the sum is still divided by the full window, so
    // edges fade, e.g. radius 1, line [255, 0, 0] gives 85 at the first pixel.
    for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < length) ? line[static_cast<std::size_t>(i)] : 0;
    for (int i = 0; i < length; ++i) {
      base[static_cast<std::ptrdiff_t>(i) * step] = static_cast<unsigned char>(sum / window);
      const int out = i - radius, in = i + radius + 1;
      if (out >= 0) sum -= line[static_cast<std::size_t>(out)];
      if (in < length) sum += line[static_cast<std::size_t>(in)];
    }
  }
}

}  // namespace

void CGShadow::Paint(cairo_t* cr, cairo_pattern_t* content) const {
  const CGColor color = Color.Clamped();
  if (color.Alpha <= 0) return;
  // The device-space area the drawing can reach: the clip, moved back by
  // the offset and widened by the blur.
  double x0, y0, x1, y1;
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  const double corners[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
  // All four corners are mapped because a rotated transform makes the user-space box slanted in
  // device space.
  double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
  for (const auto& corner : corners) {
    double x = corner[0], y = corner[1];
    cairo_user_to_device(cr, &x, &y);
    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  }
  // A shadow that no pixels can hold, or that is no number, is left out.
  const double blur = std::round(std::max<CGFloat>(DeviceBlur, 0));
  // Example: clip spanning device x 0 to 100, offset 10, blur 4 gives sx0 = -14 and sx1 = 94, a
  // width of 108.
  const double sx0 = std::floor(left - DeviceOffset.Width) - blur, sy0 = std::floor(top - DeviceOffset.Height) - blur;
  const double sx1 = std::ceil(right - DeviceOffset.Width) + blur, sy1 = std::ceil(bottom - DeviceOffset.Height) + blur;
  // The negated comparison also rejects NaN edges.
  if (!std::isfinite(sx0 + sy0 + sx1 + sy1) || !(sx1 > sx0 && sy1 > sy0) || sx1 - sx0 > kLargestSurfaceSide ||
      sy1 - sy0 > kLargestSurfaceSide ||
      std::max({std::abs(sx0), std::abs(sy0), std::abs(sx1), std::abs(sy1)}) > kFarthest) {
    return;
  }
  const int radius = static_cast<int>(blur);
  const int originX = static_cast<int>(sx0), originY = static_cast<int>(sy0);
  const int width = static_cast<int>(sx1 - sx0), height = static_cast<int>(sy1 - sy0);

  CairoSurfacePtr alpha(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
  if (cairo_surface_status(alpha.get()) != CAIRO_STATUS_SUCCESS) return;
  {
    CairoPtr shape(cairo_create(alpha.get()));
    cairo_matrix_t userToDevice;
    cairo_get_matrix(cr, &userToDevice);
    // Applying the user-to-device matrix after moving by the origin puts the content at its device
    // position relative to the surface's top-left corner.
    cairo_translate(shape.get(), -originX, -originY);
    cairo_transform(shape.get(), &userToDevice);
    cairo_set_source(shape.get(), content);
    cairo_paint(shape.get());
  }
  // Flush before the pixels are read directly, and mark dirty after they change, so the drawing
  // library sees the blurred bytes.
  cairo_surface_flush(alpha.get());
  if (radius > 0) {
    unsigned char* data = cairo_image_surface_get_data(alpha.get());
    const int stride = cairo_image_surface_get_stride(alpha.get());
    // Two passes each way come close to a Gaussian.
    for (int pass = 0; pass < 2; ++pass) {
      BoxBlur(data, width, height, stride, radius, true);
      BoxBlur(data, width, height, stride, radius, false);
    }
    cairo_surface_mark_dirty(alpha.get());
  }
  cairo_save(cr);
  // With the identity matrix the mask is placed in device pixels; the save and restore keep the
  // caller's matrix and source.
  cairo_identity_matrix(cr);
  cairo_set_source_rgba(cr, color.Red, color.Green, color.Blue, color.Alpha);
  cairo_mask_surface(cr, alpha.get(), originX + DeviceOffset.Width, originY + DeviceOffset.Height);
  cairo_restore(cr);
}

}  // namespace CoreGraphics
