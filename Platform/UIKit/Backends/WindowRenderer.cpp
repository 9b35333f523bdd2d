#include "Platform/UIKit/Backends/WindowRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "Platform/CoreGraphics/CGContext.h"
#include "Platform/Foundation/Contracts.h"

namespace UIKit::Backends {
namespace {

// Tells `observer` of the layers drawn while it lives.
class BackdropObserverScope {
 public:
  explicit BackdropObserverScope(QuartzCore::CALayer::BackdropObserver& observer) noexcept {
    QuartzCore::CALayer::SetBackdropObserver(&observer);
  }
  ~BackdropObserverScope() { QuartzCore::CALayer::SetBackdropObserver(nullptr); }
  BackdropObserverScope(const BackdropObserverScope&) = delete;
  BackdropObserverScope& operator=(const BackdropObserverScope&) = delete;
};

// A frame side for `pixels`, rounded up: at least 1 (also when it is not a
// number), at most kLargestSide.
int FrameSide(double pixels) {
  if (!(pixels > 1)) return 1;
  return static_cast<int>(std::min<double>(std::ceil(pixels), WindowRenderer::kLargestSide));
}

}  // namespace

cairo_surface_t* WindowRenderer::Render(UIWindow& window, CGFloat scale) { return RenderInto(window, scale, nullptr); }

cairo_surface_t* WindowRenderer::RenderInto(UIWindow& window, CGFloat scale, cairo_surface_t* target) {
  Foundation::AssertMainThread();
  window.LayoutIfNeeded();
  const CGRect bounds = window.Bounds();
  const int width = FrameSide(bounds.Width() * scale), height = FrameSide(bounds.Height() * scale);
  const auto fits = [width, height](cairo_surface_t* surface) {
    return surface && cairo_image_surface_get_width(surface) == width &&
           cairo_image_surface_get_height(surface) == height;
  };
  if (fits(target)) {
    if (target != frame_.get()) {
      frame_.reset(cairo_surface_reference(target));
      drawn_.reset();
    }
  } else if (!fits(frame_.get()) || lastTarget_) {
    frame_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    drawn_.reset();
  }
  lastTarget_ = fits(target) ? target : nullptr;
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
  CoreGraphics::PixelDamage beneath(width, height);
  if (drawn_) {
    now.AddDamageSince(*drawn_, damage_, backdrop_.Layer(), &beneath);
  } else {
    damage_.AddEverything();
  }
  backdrop_.BeginFrame(frame_.get(), window.Layer(), now, scale, damage_);
  const std::uint64_t generation = QuartzCore::CALayer::RenderGeneration();
  composited_ = 0;
  for (const cairo_rectangle_int_t& rect : damage_.Rects()) {
    if (backdrop_.Composite(rect, beneath)) {
      ++composited_;
      continue;
    }
    backdrop_.BeginBox(rect);
    Draw(window, scale, rect);
    backdrop_.EndBox();
  }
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
  const CGRect bounds = window.Bounds();
  redraw_.Redraw(frame_.get(), rect, [&](cairo_t* cr) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -bounds.X(), -bounds.Y());
    CoreGraphics::CGContext context(cr);
    const BackdropObserverScope observing(backdrop_);
    window.Layer().RenderInContext(context);
  });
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

bool WindowRenderer::RenderToPng(UIWindow& window, CGFloat scale, const std::filesystem::path& path) {
  // The image shares the kept frame; it is gone before the next Render.
  const auto frame = CoreGraphics::CGImage::FromSurface(Render(window, scale));
  return frame && frame->WritePng(path);
}

}  // namespace UIKit::Backends
