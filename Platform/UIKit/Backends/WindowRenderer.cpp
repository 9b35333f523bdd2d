#include "Platform/UIKit/Backends/WindowRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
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
    drawn_.reset();
  }
  const QuartzCore::CALayer& root = window.Layer();
  if (&root != drawnRoot_ || bounds != drawnBounds_ || scale != drawnScale_) drawn_.reset();
  damage_ = CoreGraphics::PixelDamage(width, height);
  if (drawn_ && !drawn_->Animating() && QuartzCore::CALayer::RenderGeneration() == drawnGeneration_) {
    return frame_.get();  // no layer anywhere changed since the kept frame
  }
  // As Draw sets up the context: window points to frame pixels.
  const CGAffineTransform toDevice =
      CGAffineTransform::MakeTranslation(-bounds.X(), -bounds.Y()).Concat(CGAffineTransform::MakeScale(scale, scale));
  QuartzCore::LayerTreeSignature now(root, toDevice, width, height);
  if (drawn_) {
    now.AddDamageSince(*drawn_, damage_);
  } else {
    damage_.AddEverything();
  }
  const std::uint64_t generation = QuartzCore::CALayer::RenderGeneration();
  for (const cairo_rectangle_int_t& rect : damage_.Rects()) Draw(window, scale, rect);
  cairo_surface_flush(frame_.get());
  // A change made while drawing may show in part of the frame only.
  if (QuartzCore::CALayer::RenderGeneration() == generation) {
    drawn_.emplace(std::move(now));
  } else {
    drawn_.reset();
  }
  drawnRoot_ = &root;
  drawnBounds_ = bounds;
  drawnScale_ = scale;
  drawnGeneration_ = generation;
  return frame_.get();
}

void WindowRenderer::Draw(UIWindow& window, CGFloat scale, const cairo_rectangle_int_t& rect) {
  // Where a clip box cuts a shape, the shape's edges are split there and
  // the pixels next to the cut can come out a level lighter or darker than
  // without the cut. So the tree is drawn clipped to a box a few pixels
  // wider, and the ring between the two is put back as it was: every pixel
  // kept is then one drawn as a full render draws it.
  constexpr int kMargin = 4;
  const int frameWidth = cairo_image_surface_get_width(frame_.get());
  const int frameHeight = cairo_image_surface_get_height(frame_.get());
  const int x0 = std::max(rect.x - kMargin, 0), y0 = std::max(rect.y - kMargin, 0);
  const int x1 = std::min(rect.x + rect.width + kMargin, frameWidth);
  const int y1 = std::min(rect.y + rect.height + kMargin, frameHeight);
  const int stride = cairo_image_surface_get_stride(frame_.get());
  unsigned char* pixels = cairo_image_surface_get_data(frame_.get());
  // Calls `span(y, from, to)` for each row piece of the ring, in one order;
  // a box at the frame's edges has no ring there (a whole frame none).
  const auto forEachRingSpan = [&](auto&& span) {
    for (int y = y0; y < y1; ++y) {
      if (y < rect.y || y >= rect.y + rect.height) {
        span(y, x0, x1);
      } else {
        span(y, x0, rect.x);
        span(y, rect.x + rect.width, x1);
      }
    }
  };
  const auto spanPixels = [&](int y, int from) { return pixels + static_cast<std::ptrdiff_t>(y) * stride + from * 4; };
  std::size_t ringBytes = 0;
  forEachRingSpan([&](int, int from, int to) { ringBytes += static_cast<std::size_t>(std::max(to - from, 0)) * 4; });
  ring_.resize(ringBytes);
  cairo_surface_flush(frame_.get());
  std::size_t at = 0;
  forEachRingSpan([&](int y, int from, int to) {
    if (to <= from) return;
    const std::size_t bytes = static_cast<std::size_t>(to - from) * 4;
    std::memcpy(ring_.data() + at, spanPixels(y, from), bytes);
    at += bytes;
  });

  const CGRect bounds = window.Bounds();
  {
    CoreGraphics::CairoPtr cr(cairo_create(frame_.get()));
    cairo_rectangle(cr.get(), x0, y0, x1 - x0, y1 - y0);
    cairo_clip(cr.get());
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    cairo_paint(cr.get());
    cairo_scale(cr.get(), scale, scale);
    cairo_translate(cr.get(), -bounds.X(), -bounds.Y());
    CoreGraphics::CGContext context(cr.get());
    window.Layer().RenderInContext(context);
  }
  cairo_surface_flush(frame_.get());
  at = 0;
  forEachRingSpan([&](int y, int from, int to) {
    if (to <= from) return;
    const std::size_t bytes = static_cast<std::size_t>(to - from) * 4;
    std::memcpy(spanPixels(y, from), ring_.data() + at, bytes);
    at += bytes;
  });
  cairo_surface_mark_dirty_rectangle(frame_.get(), x0, y0, x1 - x0, y1 - y0);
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
