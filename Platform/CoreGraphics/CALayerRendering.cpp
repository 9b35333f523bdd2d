// Drawing a layer tree: presentation values, cached delegate drawing and the
// compositing of background, contents, sublayers, border, mask and opacity.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Platform/CoreGraphics/CALayer.h"
#include "Platform/CoreGraphics/CairoHandles.h"
#include "Platform/CoreGraphics/ExactBoxRedraw.h"
#include "Platform/CoreGraphics/RoundedRect.h"

namespace QuartzCore {

struct CALayer::Presentation {
  CGRect bounds;
  CGPoint position;
  CATransform3D transform;
  CGFloat opacity;
  std::optional<CGColor> backgroundColor;
};

namespace {

CALayer::BackdropObserver* backdropObserver = nullptr;  // main thread only

// The largest scale the context's transform applies, for drawing cached
// pixels sharp at the device resolution.
CGFloat DeviceScale(cairo_t* cr) {
  double x = 1, y = 0, u = 0, v = 1;
  cairo_user_to_device_distance(cr, &x, &y);
  cairo_user_to_device_distance(cr, &u, &v);
  const CGFloat scale = std::max(std::hypot(x, y), std::hypot(u, v));
  return scale > 0 ? scale : 1;
}

CGRect GravityRect(CAContentsGravity gravity, const CGRect& bounds, CGSize size) {
  const CGFloat bw = bounds.Width(), bh = bounds.Height();
  CGFloat w = size.Width, h = size.Height;
  switch (gravity) {
    case CAContentsGravity::Resize: return bounds;
    case CAContentsGravity::ResizeAspect:
    case CAContentsGravity::ResizeAspectFill: {
      if (w <= 0 || h <= 0) return bounds;
      const CGFloat fit = gravity == CAContentsGravity::ResizeAspect ? std::min(bw / w, bh / h)
                                                                      : std::max(bw / w, bh / h);
      w *= fit;
      h *= fit;
      return {bounds.X() + (bw - w) / 2, bounds.Y() + (bh - h) / 2, w, h};
    }
    default: break;
  }
  CGFloat x = bounds.X() + (bw - w) / 2, y = bounds.Y() + (bh - h) / 2;
  switch (gravity) {
    case CAContentsGravity::Top: y = bounds.Y(); break;
    case CAContentsGravity::Bottom: y = bounds.MaxY() - h; break;
    case CAContentsGravity::Left: x = bounds.X(); break;
    case CAContentsGravity::Right: x = bounds.MaxX() - w; break;
    case CAContentsGravity::TopLeft: x = bounds.X(), y = bounds.Y(); break;
    case CAContentsGravity::TopRight: x = bounds.MaxX() - w, y = bounds.Y(); break;
    case CAContentsGravity::BottomLeft: x = bounds.X(), y = bounds.MaxY() - h; break;
    case CAContentsGravity::BottomRight: x = bounds.MaxX() - w, y = bounds.MaxY() - h; break;
    default: break;
  }
  return {x, y, w, h};
}

// The pixels a drawing `points` long at `scale` takes, rounded up; 0 when
// that is none, no number, or more than an image surface can hold (such a
// layer keeps no drawing).
int DrawingPixels(CGFloat points, CGFloat scale) {
  const double pixels = std::ceil(points * scale);
  return pixels > 0 && pixels <= CoreGraphics::kLargestSurfaceSide ? static_cast<int>(pixels) : 0;
}

// The whole pixels of a `width` x `height` drawing that its ink extents (x,
// y, w, h) can reach, widened by the bleed of antialiased edges so that no
// pixel the drawing touches falls outside; empty when the ink is all
// outside the drawing's box.
cairo_rectangle_int_t InkPixels(double x, double y, double w, double h, int width, int height) {
  const auto pixel = [](double v, int limit) { return static_cast<int>(std::clamp(v, 0.0, double(limit))); };
  const double bleed = CALayer::kDrawingBleed;
  const int x0 = pixel(std::floor(x - bleed), width), y0 = pixel(std::floor(y - bleed), height);
  const int x1 = pixel(std::ceil(x + w + bleed), width), y1 = pixel(std::ceil(y + h + bleed), height);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Whether the kept pixels `backing` are a `width` x `height` drawing's whole
// box (not the part its ink reaches, placed by a device offset).
bool CoversWholeBox(cairo_surface_t* backing, int width, int height) {
  double x = 0, y = 0;
  cairo_surface_get_device_offset(backing, &x, &y);
  return x == 0 && y == 0 && cairo_image_surface_get_width(backing) == width &&
         cairo_image_surface_get_height(backing) == height;
}

// Before kept pixels are painted through `cr` (as PaintBacking paints them):
// pixels kept for the part of the box the ink reaches give the pixels of
// the whole box only where each lands on one whole device pixel; anywhere
// else (off whole pixels, scaled, turned) filtering reads across the part's
// edges in other ways. There the whole box is made first, once.
void KeepWholeUnlessAligned(CoreGraphics::CairoSurfacePtr& backing, cairo_t* cr, const CGRect& bounds,
                            CGFloat backingScale) {
  if (!backing) return;
  const int width = DrawingPixels(bounds.Width(), backingScale);
  const int height = DrawingPixels(bounds.Height(), backingScale);
  if (CoversWholeBox(backing.get(), width, height)) return;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  cairo_matrix_translate(&m, bounds.X(), bounds.Y());
  cairo_matrix_scale(&m, 1 / backingScale, 1 / backingScale);
  if (m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && m.x0 == std::round(m.x0) && m.y0 == std::round(m.y0)) {
    return;
  }
  CoreGraphics::CairoSurfacePtr whole(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  CoreGraphics::CairoPtr copy(cairo_create(whole.get()));
  cairo_set_source_surface(copy.get(), backing.get(), 0, 0);
  cairo_paint(copy.get());
  backing = std::move(whole);
}

// Adds to `box` (device units) what `layer` and its sublayers can draw
// through `toDevice`; false when that depends on running animations.
bool AddReach(const CALayer& layer, const CGAffineTransform& toDevice, std::optional<CGRect>& box) {
  if (layer.HasAnimations()) return false;
  if (layer.Hidden() || layer.Opacity() <= 0 || toDevice.A * toDevice.D - toDevice.B * toDevice.C == 0) return true;
  const CGRect own = toDevice.Apply(layer.Bounds());
  box = box ? box->Union(own) : own;
  // What a layer masked to its bounds holds stays inside them.
  if (layer.MasksToBounds()) return true;
  for (const auto& child : layer.Sublayers()) {
    if (!AddReach(*child, child->TransformToSuperlayer().Concat(toDevice), box)) return false;
  }
  return true;
}

// Whether `layer` or a sublayer, through `toDevice`, can leave ink inside
// the device box `clip` (x0, y0, x1, y1); true when running animations make
// that unknown. Stops at the first layer that can.
bool ReachMeets(const CALayer& layer, const CGAffineTransform& toDevice, const double (&clip)[4]) {
  if (layer.HasAnimations()) return true;
  if (layer.Hidden() || layer.Opacity() <= 0 || toDevice.A * toDevice.D - toDevice.B * toDevice.C == 0) return false;
  const CGRect own = toDevice.Apply(layer.Bounds());
  constexpr double bleed = CALayer::kDrawingBleed;
  if (std::floor(own.X() - bleed) < clip[2] && clip[0] < std::ceil(own.MaxX() + bleed) &&
      std::floor(own.Y() - bleed) < clip[3] && clip[1] < std::ceil(own.MaxY() + bleed)) {
    return true;
  }
  // What a layer masked to its bounds holds stays inside them.
  if (layer.MasksToBounds()) return false;
  for (const auto& child : layer.Sublayers()) {
    if (ReachMeets(*child, child->TransformToSuperlayer().Concat(toDevice), clip)) return true;
  }
  return false;
}

// Before drawing `layer`'s tree through `cr`'s transform: whether it can
// leave ink inside the clip (which stays as it is).
bool ReachesClip(const CALayer& layer, cairo_t* cr) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  cairo_identity_matrix(cr);
  double clip[4];
  cairo_clip_extents(cr, &clip[0], &clip[1], &clip[2], &clip[3]);
  cairo_set_matrix(cr, &m);
  return ReachMeets(layer, CGAffineTransform(m.xx, m.yx, m.xy, m.yy, m.x0, m.y0), clip);
}

}  // namespace

bool CALayer::ClipToReach(cairo_t* cr) const {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  std::optional<CGRect> reach;
  if (!AddReach(*this, CGAffineTransform(m.xx, m.yx, m.xy, m.yy, m.x0, m.y0), reach)) return true;
  if (!reach) return false;
  const double x0 = std::floor(reach->X() - kDrawingBleed), y0 = std::floor(reach->Y() - kDrawingBleed);
  const double x1 = std::ceil(reach->MaxX() + kDrawingBleed), y1 = std::ceil(reach->MaxY() + kDrawingBleed);
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return true;
  cairo_identity_matrix(cr);
  double cx0, cy0, cx1, cy1;
  cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
  const bool meets = x0 < cx1 && cx0 < x1 && y0 < cy1 && cy0 < y1;
  if (meets) {
    // On whole device pixels and outside all ink: the clip cuts no shape.
    cairo_new_path(cr);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_clip(cr);
  }
  cairo_set_matrix(cr, &m);
  return meets;
}

CALayer::Presentation CALayer::Present() const {
  if (animations_.empty()) return {bounds_, position_, transform_, opacity_, backgroundColor_};
  return {std::get<CGRect>(PresentationValue(CAAnimatableProperty::Bounds)),
          std::get<CGPoint>(PresentationValue(CAAnimatableProperty::Position)),
          std::get<CATransform3D>(PresentationValue(CAAnimatableProperty::Transform)),
          std::get<CGFloat>(PresentationValue(CAAnimatableProperty::Opacity)),
          std::get<std::optional<CGColor>>(PresentationValue(CAAnimatableProperty::BackgroundColor))};
}

void CALayer::RenderInContext(CGContext& context) {
  RenderTree(context, DeviceScale(context.Cairo()), false);
}

void CALayer::RenderTree(CGContext& context, CGFloat scale, bool applyOwnTransform) {
  if (!animations_.empty()) {
    const auto now = Foundation::CurrentClock().Now();
    std::erase_if(animations_, [now](const CABasicAnimation& a) { return a.Finished(now); });
  }
  const Presentation look = Present();
  if (hidden_ || look.opacity <= 0) return;
  cairo_t* cr = context.Cairo();
  cairo_save(cr);
  if (applyOwnTransform) {
    const CGFloat ax = look.bounds.X() + anchorPoint_.X * look.bounds.Width();
    const CGFloat ay = look.bounds.Y() + anchorPoint_.Y * look.bounds.Height();
    const CGAffineTransform t = CGAffineTransform::MakeTranslation(-ax, -ay)
                                    .Concat(look.transform.AffineTransform())
                                    .Concat(CGAffineTransform::MakeTranslation(look.position.X, look.position.Y));
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.A, t.B, t.C, t.D, t.Tx, t.Ty);
    if (t.A * t.D - t.B * t.C == 0) {
      cairo_restore(cr);
      return;  // flattened to nothing
    }
    cairo_transform(cr, &m);
  }
  const bool fade = look.opacity < 1;
  // A group costs a buffer over the whole clip: keep it to what the layer
  // can reach. A tree that reaches nothing the clip leaves draws nothing:
  // skipping it saves its walk and its clipped-away painting in every box
  // it is not in.
  if ((fade || mask_) ? !ClipToReach(cr) : !ReachesClip(*this, cr)) {
    cairo_restore(cr);
    return;
  }
  if (keepsBackdrop_ && backdropObserver) backdropObserver->BeforePainting(*this, cr);
  if (fade && PaintsOnlyItsDrawing(look)) {
    // One paint: its pixels go straight on with the opacity, as a group
    // holding them alone would put them.
    RedisplayIfNeeded(scale);
    KeepWholeUnlessAligned(backing_, cr, bounds_, backingScale_);
    PaintBacking(cr, look.opacity);
    cairo_restore(cr);
    return;
  }
  if (fade) cairo_push_group(cr);
  if (mask_) {
    cairo_push_group(cr);
    RenderBody(context, scale, look);
    CoreGraphics::CairoPatternPtr content(cairo_pop_group(cr));
    cairo_push_group(cr);
    mask_->RenderTree(context, scale, true);
    CoreGraphics::CairoPatternPtr alpha(cairo_pop_group(cr));
    cairo_set_source(cr, content.get());
    cairo_mask(cr, alpha.get());
  } else {
    RenderBody(context, scale, look);
  }
  if (fade) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, look.opacity);
  }
  cairo_restore(cr);
}

void CALayer::RenderBody(CGContext& context, CGFloat scale, const Presentation& look) {
  cairo_t* cr = context.Cairo();
  const CGRect& b = look.bounds;
  if (masksToBounds_) {
    cairo_new_path(cr);
    CoreGraphics::AddRoundedRect(cr, b, cornerRadius_);
    cairo_clip(cr);
  }
  if (look.backgroundColor || backgroundPattern_) {
    cairo_new_path(cr);
    CoreGraphics::AddRoundedRect(cr, b, cornerRadius_);
    if (backgroundPattern_) {
      CoreGraphics::CairoPatternPtr pattern(cairo_pattern_create_for_surface(backgroundPattern_->Surface()));
      cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
      cairo_matrix_t m;
      cairo_matrix_init_scale(&m, backgroundPatternScale_, backgroundPatternScale_);
      cairo_matrix_translate(&m, -b.X(), -b.Y());
      cairo_pattern_set_matrix(pattern.get(), &m);
      cairo_set_source(cr, pattern.get());
    } else {
      const CGColor c = look.backgroundColor->Clamped();
      cairo_set_source_rgba(cr, c.Red, c.Green, c.Blue, c.Alpha);
    }
    cairo_fill(cr);
  }
  cairo_new_path(cr);
  RenderContents(context, scale);
  for (std::size_t i = 0; i < sublayers_.size(); ++i) {
    // Hold the child: drawing may run code that changes the tree.
    const std::shared_ptr<CALayer> child = sublayers_[i];
    child->RenderTree(context, scale, true);
  }
  if (borderWidth_ > 0 && borderColor_) {
    const CGColor c = borderColor_->Clamped();
    cairo_new_path(cr);
    CoreGraphics::AddRoundedRect(cr, b.Inset(borderWidth_ / 2, borderWidth_ / 2),
                                 std::max<CGFloat>(cornerRadius_ - borderWidth_ / 2, 0));
    cairo_set_source_rgba(cr, c.Red, c.Green, c.Blue, c.Alpha);
    cairo_set_line_width(cr, borderWidth_);
    cairo_stroke(cr);
  }
}

void CALayer::RenderContents(CGContext& context, CGFloat scale) {
  cairo_t* cr = context.Cairo();
  if (contents_) {
    const CGSize pointSize(contents_->Width() / contentsScale_, contents_->Height() / contentsScale_);
    const CGRect target = GravityRect(gravity_, bounds_, pointSize);
    cairo_save(cr);
    cairo_rectangle(cr, bounds_.X(), bounds_.Y(), bounds_.Width(), bounds_.Height());
    cairo_clip(cr);
    context.DrawImageUpright(target, *contents_);
    cairo_restore(cr);
    return;
  }
  RedisplayIfNeeded(scale);
  KeepWholeUnlessAligned(backing_, cr, bounds_, backingScale_);
  PaintBacking(cr, 1);
}

void CALayer::SetBackdropObserver(BackdropObserver* observer) noexcept { backdropObserver = observer; }

bool CALayer::PaintsDrawingAlone() const {
  return animations_.empty() && !hidden_ && opacity_ > 0 && PaintsOnlyItsDrawing(Present());
}

void CALayer::PaintDrawingAlone(cairo_t* cr, CGFloat scale) {
  // As RenderTree paints it: faded, one paint at the opacity; else the body,
  // which is then the kept drawing alone.
  RedisplayIfNeeded(scale);
  KeepWholeUnlessAligned(backing_, cr, bounds_, backingScale_);
  PaintBacking(cr, opacity_);
}

bool CALayer::PaintsOnlyItsDrawing(const Presentation& look) const {
  // Subclasses may draw more in RenderContents.
  return typeid(*this) == typeid(CALayer) && !mask_ && sublayers_.empty() && !contents_ && !masksToBounds_ &&
         !look.backgroundColor && !backgroundPattern_ && !(borderWidth_ > 0 && borderColor_);
}

void CALayer::RedisplayIfNeeded(CGFloat scale) {
  if (needsDisplay_ || (hasDrawing_ && backingScale_ != scale)) DisplayAt(scale);
}

void CALayer::PaintBacking(cairo_t* cr, CGFloat alpha) const {
  if (!backing_) return;
  cairo_save(cr);
  cairo_translate(cr, bounds_.X(), bounds_.Y());
  cairo_scale(cr, 1 / backingScale_, 1 / backingScale_);
  cairo_set_source_surface(cr, backing_.get(), 0, 0);
  if (alpha < 1) {
    cairo_paint_with_alpha(cr, alpha);
  } else {
    cairo_paint(cr);
  }
  cairo_restore(cr);
}

void CALayer::DisplayAt(CGFloat scale) {
  needsDisplay_ = false;
  const std::vector<CGRect> dirty = std::exchange(dirtyRects_, {});
  const int width = DrawingPixels(bounds_.Width(), scale), height = DrawingPixels(bounds_.Height(), scale);
  if (width <= 0 || height <= 0) {
    backing_.reset();
    hasDrawing_ = false;
    return;
  }
  if (backing_ && backingScale_ == scale && CoversWholeBox(backing_.get(), width, height)) {
    // Drawn before at this size: redraw straight into the pixels (only those
    // asked for, on whole pixels, when a part was).
    const auto redraw = [&](cairo_t* cr) {
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      cairo_paint(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      cairo_scale(cr, scale, scale);
      cairo_translate(cr, -bounds_.X(), -bounds_.Y());
      CGContext context(cr);
      DrawInContext(context);
    };
    // Whole device pixels of a part; nothing when its geometry is not finite.
    const auto pixelsOf = [&](const CGRect& part) -> std::optional<cairo_rectangle_int_t> {
      const double x0 = std::floor((part.X() - bounds_.X()) * scale);
      const double y0 = std::floor((part.Y() - bounds_.Y()) * scale);
      const double x1 = std::ceil((part.MaxX() - bounds_.X()) * scale);
      const double y1 = std::ceil((part.MaxY() - bounds_.Y()) * scale);
      if (!std::isfinite(x0 + y0 + x1 + y1)) return std::nullopt;
      const double limit = std::max(width, height) + 1.0;
      const auto pixel = [limit](double v) { return static_cast<int>(std::clamp(v, -1.0, limit)); };
      return cairo_rectangle_int_t{pixel(x0), pixel(y0), pixel(x1) - pixel(x0), pixel(y1) - pixel(y0)};
    };
    std::vector<cairo_rectangle_int_t> boxes;
    for (const CGRect& part : dirty) {
      const auto box = pixelsOf(part);
      if (!box) {
        boxes.clear();
        break;
      }
      boxes.push_back(*box);
    }
    if (boxes.empty()) {
      CoreGraphics::CairoPtr cr(cairo_create(backing_.get()));
      redraw(cr.get());
      return;
    }
    // Layers are drawn on the main thread only.
    static CoreGraphics::ExactBoxRedraw boxRedraw;
    for (const cairo_rectangle_int_t& box : boxes) boxRedraw.Redraw(backing_.get(), box, redraw);
    return;
  }
  // Otherwise record first: drawing that leaves no ink costs no pixel buffer.
  const cairo_rectangle_t extents{0, 0, static_cast<double>(width), static_cast<double>(height)};
  CoreGraphics::CairoSurfacePtr recording(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents));
  {
    CoreGraphics::CairoPtr cr(cairo_create(recording.get()));
    cairo_scale(cr.get(), scale, scale);
    cairo_translate(cr.get(), -bounds_.X(), -bounds_.Y());
    CGContext context(cr.get());
    DrawInContext(context);
  }
  double x, y, w, h;
  cairo_recording_surface_ink_extents(recording.get(), &x, &y, &w, &h);
  const cairo_rectangle_int_t reach = InkPixels(x, y, w, h, width, height);
  if (w <= 0 || h <= 0 || reach.width <= 0 || reach.height <= 0) {
    backing_.reset();
    hasDrawing_ = false;
    return;
  }
  hasDrawing_ = true;
  // The first drawing at a size keeps only the pixels its ink can reach (most
  // layers leave much of their box clear: a cell all but its separator line,
  // a header all but its bottom edge), placed in the box by the surface's
  // device offset; that saves clearing and painting the rest. Only at a
  // scale of a power of two: the offset then moves the drawing's gradients
  // and pictures by exact steps too. Drawn again at the same size, a layer
  // keeps its whole box, so that the drawings after that go straight into it.
  const bool drawnAgain = backing_ && backingScale_ == scale && backingSize_ == bounds_.Size;
  const bool exactSteps = std::ldexp(1.0, std::ilogb(scale)) == scale;
  const cairo_rectangle_int_t kept =
      drawnAgain || !exactSteps ? cairo_rectangle_int_t{0, 0, width, height} : reach;
  if (!backing_ || !CoversWholeBox(backing_.get(), width, height) || kept.width != width ||
      kept.height != height) {
    backing_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kept.width, kept.height));
    if (cairo_surface_status(backing_.get()) != CAIRO_STATUS_SUCCESS) {
      // No memory for the pixels: painting a failed surface would fail the
      // whole drawing it is painted into.
      backing_.reset();
      hasDrawing_ = false;
      return;
    }
    cairo_surface_set_device_offset(backing_.get(), -kept.x, -kept.y);
  }
  CoreGraphics::CairoPtr cr(cairo_create(backing_.get()));
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr.get(), recording.get(), 0, 0);
  cairo_paint(cr.get());
  backingScale_ = scale;
  backingSize_ = bounds_.Size;
}

}  // namespace QuartzCore
