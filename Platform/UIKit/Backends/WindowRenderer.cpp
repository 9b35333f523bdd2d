#include "Platform/UIKit/Backends/WindowRenderer.h"

#include <cmath>
#include <cstring>

#include "Platform/CoreGraphics/CGContext.h"

namespace UIKit::Backends {

cairo_surface_t* WindowRenderer::Render(UIWindow& window, CGFloat scale) {
  window.LayoutIfNeeded();
  const CGRect bounds = window.Bounds();
  const int width = std::max(1, static_cast<int>(std::ceil(bounds.Width() * scale)));
  const int height = std::max(1, static_cast<int>(std::ceil(bounds.Height() * scale)));
  if (!frame_ || cairo_image_surface_get_width(frame_.get()) != width ||
      cairo_image_surface_get_height(frame_.get()) != height) {
    frame_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  }
  CoreGraphics::CairoPtr cr(cairo_create(frame_.get()));
  cairo_set_source_rgb(cr.get(), 0, 0, 0);
  cairo_paint(cr.get());
  cairo_scale(cr.get(), scale, scale);
  cairo_translate(cr.get(), -bounds.X(), -bounds.Y());
  CoreGraphics::CGContext context(cr.get());
  window.Layer().RenderInContext(context);
  cairo_surface_flush(frame_.get());
  return frame_.get();
}

CoreGraphics::CGImagePtr WindowRenderer::RenderImage(UIWindow& window, CGFloat scale) {
  cairo_surface_t* frame = Render(window, scale);
  const int width = cairo_image_surface_get_width(frame), height = cairo_image_surface_get_height(frame);
  CoreGraphics::CairoSurfacePtr copy(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  cairo_surface_flush(copy.get());
  std::memcpy(cairo_image_surface_get_data(copy.get()), cairo_image_surface_get_data(frame),
              static_cast<std::size_t>(cairo_image_surface_get_stride(frame)) * height);
  cairo_surface_mark_dirty(copy.get());
  return CoreGraphics::CGImage::FromSurface(copy.get());
}

}  // namespace UIKit::Backends
