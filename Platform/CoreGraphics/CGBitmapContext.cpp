/*
 * Creates an ARGB32 Cairo image surface, wraps a drawing context around it that is flipped to y-up
 * pixel units, and copies its pixels into an independent image on request. The public constructor
 * clamps both sides to at least one pixel before making the surface and passes those same clamped
 * sizes to the private one, which records them.
 */
#include "Platform/CoreGraphics/CGBitmapContext.h"

#include <algorithm>
#include <cstring>

namespace CoreGraphics {
namespace {

CairoSurfacePtr MakeSurface(int width, int height) {
  return CairoSurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

}  // namespace

CGBitmapContext::CGBitmapContext(int widthPixels, int heightPixels)
    : CGBitmapContext(MakeSurface(std::max(widthPixels, 1), std::max(heightPixels, 1)), std::max(widthPixels, 1),
                      std::max(heightPixels, 1)) {}

// The temporary cairo_t handle is released at the end of this initializer; CGContext has taken its
// own reference by then.
CGBitmapContext::CGBitmapContext(CairoSurfacePtr surface, int width, int height)
    : CGContext(CairoPtr(cairo_create(surface.get())).get()), surface_(std::move(surface)), width_(width),
      height_(height) {
  // Translate by the height, then flip: user y = 0 lands on device row height and user y = height
  // on row 0.
  cairo_translate(Cairo(), 0, height_);
  cairo_scale(Cairo(), 1, -1);
}

int CGBitmapContext::BytesPerRow() const noexcept { return cairo_image_surface_get_stride(surface_.get()); }

CGImagePtr CGBitmapContext::CreateImage() const {
  // Too large a bitmap has no pixels (nor has its copy when memory runs out).
  if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  // Flushing before reading the raw bytes makes pending Cairo drawing visible in them.
  cairo_surface_flush(surface_.get());
  CairoSurfacePtr copy(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_));
  if (cairo_surface_status(copy.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(copy.get());
  // Both surfaces share format and width, so the source stride fits the copy too.
  const int stride = cairo_image_surface_get_stride(surface_.get());
  std::memcpy(cairo_image_surface_get_data(copy.get()), cairo_image_surface_get_data(surface_.get()),
              static_cast<std::size_t>(stride) * height_);
  // Marks the bytes written behind Cairo's back so Cairo treats them as current.
  cairo_surface_mark_dirty(copy.get());
  return CGImage::FromSurface(copy.get());
}

}  // namespace CoreGraphics
