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

// Adds to `opaque` the device pixels that the background of `layer` or of
// one of its sublayers paints over whole with a colour of full alpha,
// through `toDevice` and within `clip` (what ancestors that mask to their
// bounds leave): pixels that come out the same whatever lay under them
// before. Only where nothing can make the painting less than that: no
// animation, fading, mask, round corner or turn, and whole device pixels.
void AddOpaqueBackgrounds(const QuartzCore::CALayer& layer, const CGAffineTransform& toDevice,
                          const cairo_rectangle_int_t& clip, cairo_region_t* opaque) {
  if (layer.HasAnimations() || layer.Hidden() || layer.Opacity() < 1 || layer.Mask()) return;
  if (toDevice.B != 0 || toDevice.C != 0 || toDevice.A == 0 || toDevice.D == 0) return;
  const CGRect box = toDevice.Apply(layer.Bounds());
  // The whole pixels inside the box.
  const double x0 = std::ceil(box.X()), y0 = std::ceil(box.Y());
  const double x1 = std::floor(box.MaxX()), y1 = std::floor(box.MaxY());
  if (!std::isfinite(x0 + y0 + x1 + y1)) return;
  const auto pixel = [](double v) { return static_cast<int>(std::clamp(v, -1.0, double(WindowRenderer::kLargestSide) + 1)); };
  const cairo_rectangle_int_t inside =
      CoreGraphics::PixelIntersection(clip, {pixel(x0), pixel(y0), pixel(x1) - pixel(x0), pixel(y1) - pixel(y0)});
  const bool round = layer.CornerRadius() > 0;
  const auto& colour = layer.BackgroundColor();
  if (!round && colour && colour->Clamped().Alpha >= 1 && !layer.BackgroundPattern() && inside.width > 0 &&
      inside.height > 0) {
    cairo_region_union_rectangle(opaque, &inside);
  }
  if (layer.MasksToBounds() && (round || inside.width <= 0 || inside.height <= 0)) return;
  for (const auto& child : layer.Sublayers()) {
    AddOpaqueBackgrounds(*child, child->TransformToSuperlayer().Concat(toDevice), layer.MasksToBounds() ? inside : clip,
                         opaque);
  }
}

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
  // Where opaque backgrounds cover the ground, it need not be painted first.
  opaque_.reset(cairo_region_create());
  AddOpaqueBackgrounds(root, toDevice, {0, 0, width, height}, opaque_.get());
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
  // Only the box's pixels are kept from the drawing (ExactBoxRedraw).
  const bool grounded = cairo_region_contains_rectangle(opaque_.get(), &rect) == CAIRO_REGION_OVERLAP_IN;
  redraw_.Redraw(frame_.get(), rect, [&](cairo_t* cr) {
    if (!grounded) {
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_paint(cr);
    }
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
