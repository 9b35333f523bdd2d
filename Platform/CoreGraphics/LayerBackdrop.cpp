/*
 * Keeps the pixels under one layer across frames and composites boxes from them. BeginFrame picks
 * the layer, drops what is kept when the layer, scale or placement changed, and decides whether
 * this frame takes all the pixels and whether compositing is allowed. Each box is then either
 * composited or drawn in full between BeginBox and EndBox, during which BeforePainting copies the
 * frame's pixels under the layer into kept_. A full box that took nothing under the layer makes
 * EndBox forget everything kept.
 */
#include "Platform/CoreGraphics/LayerBackdrop.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "Platform/CoreGraphics/CairoHandles.h"
#include "Platform/Foundation/Contracts.h"

namespace QuartzCore {
namespace {

using CoreGraphics::PixelIntersection;

// NaN is never whole, as it compares unequal to itself.
bool IsWhole(double value) { return std::floor(value) == value; }

bool Contains(const cairo_rectangle_int_t& outer, const cairo_rectangle_int_t& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// Whether the boxes of `damage` hold every pixel of `pixels`.
bool Covers(const CoreGraphics::PixelDamage& damage, const cairo_rectangle_int_t& pixels) {
  if (damage.Everything()) return true;
  // Subtracts every damage box from the layer's pixels; covered when nothing is left.
  const CoreGraphics::CairoRegionPtr left(cairo_region_create_rectangle(&pixels));
  for (const cairo_rectangle_int_t& rect : damage.Rects()) cairo_region_subtract_rectangle(left.get(), &rect);
  return cairo_region_is_empty(left.get());
}

// Depth first, a layer before its sublayers; nullptr when no layer asks.
CALayer* FirstKeepingBackdrop(CALayer& layer) {
  if (layer.KeepsBackdrop()) return &layer;
  for (const auto& child : layer.Sublayers()) {
    if (CALayer* found = FirstKeepingBackdrop(*child)) return found;
  }
  return nullptr;
}

// Whether an ancestor of `layer` clips it or draws over it.
bool AncestorsClipOrBorder(const CALayer& layer) {
  for (const CALayer* up = layer.Superlayer(); up; up = up->Superlayer()) {
    // A border counts only with a positive width and a colour.
    if (up->MasksToBounds() || (up->BorderWidth() > 0 && up->BorderColor())) return true;
  }
  return false;
}

}  // namespace

// Keeps layer_, placed_ and pixels_, so a later frame can still compare its placement against
// them.
void LayerBackdrop::Forget() {
  complete_ = false;
  kept_.clear();
}

void LayerBackdrop::BeginFrame(cairo_surface_t* frame, CALayer& root, const LayerTreeSignature& now, CGFloat scale,
                               const CoreGraphics::PixelDamage& damage) {
  Foundation::AssertMainThread();
  frame_ = frame;
  now_ = &now;
  paintable_ = false;
  completing_ = false;
  CALayer* layer = FirstKeepingBackdrop(root);
  if (layer != layer_ || scale != scale_) Forget();
  layer_ = layer;
  scale_ = scale;
  if (!layer_) return;
  const auto placement = now.PlacementOf(layer_);
  if (!placement) {
    Forget();
    return;
  }
  // On whole device pixels, unturned, at the drawing's own scale: its kept
  // drawing is then painted pixel for pixel, whatever box clips it.
  const CoreGraphics::CGAffineTransform& t = placement->toDevice;
  const CGRect bounds = layer_->Bounds();
  // With B and C zero (checked next), a bounds edge maps by A and Tx alone: scale 2, bounds x 10,
  // Tx 4 gives left 24.
  const double left = t.A * bounds.X() + t.Tx, top = t.D * bounds.Y() + t.Ty;
  const double right = left + t.A * bounds.Width(), bottom = top + t.D * bounds.Height();
  const int width = cairo_image_surface_get_width(frame), height = cairo_image_surface_get_height(frame);
  const bool placedWhole = t.B == 0 && t.C == 0 && t.A == scale && t.D == scale && IsWhole(left) && IsWhole(top) &&
                           IsWhole(right) && IsWhole(bottom) && left >= 0 && top >= 0 && right <= width &&
                           bottom <= height && right > left && bottom > top;
  if (!placedWhole) {
    Forget();
    return;
  }
  const cairo_rectangle_int_t pixels{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                                     static_cast<int>(bottom - top)};
  // A moved or resized layer invalidates the kept pixels; cairo_rectangle_int_t has no ==, hence
  // the fields compared one by one.
  if (!(t == placed_) || pixels.x != pixels_.x || pixels.y != pixels_.y || pixels.width != pixels_.width ||
      pixels.height != pixels_.height) {
    Forget();
    placed_ = t;
    pixels_ = pixels;
  }
  // Every pixel under the layer is drawn this frame, so every one can be taken; completing_ keeps
  // Composite from using them before they are.
  if (Covers(damage, pixels_)) {
    kept_.resize(static_cast<std::size_t>(pixels_.width) * pixels_.height * 4);
    complete_ = true;  // unless the drawing cannot take them
    completing_ = true;
  }
  paintable_ = placement->opacity == layer_->Opacity() && !placement->masked && !AncestorsClipOrBorder(*layer_) &&
               layer_->PaintsDrawingAlone();
}

bool LayerBackdrop::Composite(const cairo_rectangle_int_t& box, const CoreGraphics::PixelDamage& beneath) {
  // The kept pixels must be complete from an earlier frame, hold the whole box, and nothing drawn
  // later may reach the box.
  if (!paintable_ || !complete_ || completing_ || !Contains(pixels_, box) || now_->DrawnOverAfter(layer_, box)) {
    return false;
  }
  // A change beneath inside the box makes the kept pixels there stale.
  for (const cairo_rectangle_int_t& changed : beneath.Rects()) {
    if (PixelIntersection(changed, box).width > 0) return false;
  }
  cairo_surface_flush(frame_);
  const int stride = cairo_image_surface_get_stride(frame_);
  unsigned char* pixels = cairo_image_surface_get_data(frame_);
  const std::size_t rowBytes = static_cast<std::size_t>(box.width) * 4;
  for (int y = box.y; y < box.y + box.height; ++y) {
    // Offset into kept_: pixels_ at (10, 20), 50 wide, and a row at (15, 22) give ((2 × 50) + 5) ×
    // 4 = 420.
    const std::size_t from = (static_cast<std::size_t>(y - pixels_.y) * pixels_.width + (box.x - pixels_.x)) * 4;
    std::memcpy(pixels + static_cast<std::ptrdiff_t>(y) * stride + box.x * 4, kept_.data() + from, rowBytes);
  }
  // Marked before Cairo draws the layer over the copied bytes.
  cairo_surface_mark_dirty_rectangle(frame_, box.x, box.y, box.width, box.height);
  CoreGraphics::CairoPtr cr(cairo_create(frame_));
  cairo_rectangle(cr.get(), box.x, box.y, box.width, box.height);
  cairo_clip(cr.get());
  // The transform BeforePainting last saw the layer painted through.
  cairo_set_matrix(cr.get(), &painted_);
  layer_->PaintDrawingAlone(cr.get(), scale_);
  cr.reset();
  cairo_surface_flush(frame_);
  return true;
}

void LayerBackdrop::BeginBox(const cairo_rectangle_int_t& box) {
  box_ = box;
  taken_ = false;
}

void LayerBackdrop::EndBox() {
  // Drawn in full without taking what lies under the layer: what is kept
  // there no longer holds.
  if (complete_ && !taken_ && PixelIntersection(box_, pixels_).width > 0) Forget();
}

void LayerBackdrop::BeforePainting(const CALayer& layer, cairo_t* cr) {
  if (&layer != layer_ || !complete_) return;
  // Drawn into a group (a fading or masked ancestor): the frame does not
  // hold what lies under it yet.
  if (cairo_get_group_target(cr) != frame_) return;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // Any other transform returns before taken_ is set, so EndBox forgets the kept pixels.
  if (m.xx != scale_ || m.yy != scale_ || m.xy != 0 || m.yx != 0) return;
  painted_ = m;
  const cairo_rectangle_int_t part = PixelIntersection(box_, pixels_);
  // Set even when the box misses the layer, since EndBox then forgets nothing anyway.
  taken_ = true;
  if (part.width <= 0) return;
  cairo_surface_flush(frame_);
  const int stride = cairo_image_surface_get_stride(frame_);
  const unsigned char* pixels = cairo_image_surface_get_data(frame_);
  const std::size_t rowBytes = static_cast<std::size_t>(part.width) * 4;
  for (int y = part.y; y < part.y + part.height; ++y) {
    // The same offset into kept_ as in Composite.
    const std::size_t to = (static_cast<std::size_t>(y - pixels_.y) * pixels_.width + (part.x - pixels_.x)) * 4;
    std::memcpy(kept_.data() + to, pixels + static_cast<std::ptrdiff_t>(y) * stride + part.x * 4, rowBytes);
  }
}

}  // namespace QuartzCore
