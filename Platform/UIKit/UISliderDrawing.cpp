#include "Platform/UIKit/UISliderDrawing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace UIKit {
namespace {

constexpr CGFloat kTrackHeight = 9;
constexpr CGFloat kTrackInset = 2;
// The track's outline reaches half a point past its shape; its antialiased
// edge one more device pixel (a point at most, from one pixel a point up).
// The kept images hold this much above and below the track's middle.
constexpr CGFloat kTrackReach = kTrackHeight / 2 + 1.5;
// A thumb at least this large (its filled circle has radius 10.5 or more)
// covers the track's rows, outline included, fully for more than 9 points
// on either side of its middle: the ends of both pieces (4.5 points long)
// and the seam between the copies lie under it, so the track shows only
// where a whole-length track has the same pixels.
constexpr CGFloat kSmallestCoveringThumb = 23;

// The thumb's picture: clear pixels around the circle, and the largest side
// one is made with (a thumb beyond it is drawn as shapes).
constexpr double kThumbPad = 1;
constexpr double kLargestThumbPicture = 4096;

bool IsWhole(double value) { return std::floor(value) == value; }

// Maps points to device pixels without turning, skewing or mirroring.
bool Upright(const CGAffineTransform& m) { return m.B == 0 && m.C == 0 && m.A > 0 && m.D > 0; }

}  // namespace

void UISliderDrawing::AddTrack(CoreGraphics::CGContext& context, const CGRect& piece, bool filled, bool enabled) {
  CoreGraphics::CGPath path;
  path.AddRoundedRect(piece, kTrackHeight / 2);
  context.SetRGBStrokeColor(0.4, 0.4, 0.4, 1);
  context.AddPath(path);
  if (filled) {
    context.SetRGBFillColor(0.15, 0.45, 0.9, enabled ? 1 : 0.5);
  } else {
    context.SetRGBFillColor(0.96, 0.96, 0.96, 1);
  }
  context.DrawPath(CoreGraphics::CGPathDrawingMode::FillStroke);
}

void UISliderDrawing::DrawThumbShapes(CoreGraphics::CGContext& context, const CGRect& thumb, bool highlighted) {
  const CGFloat shade = highlighted ? 0.82 : 0.98;
  context.SetRGBFillColor(shade, shade, shade, 1);
  context.SetRGBStrokeColor(0.5, 0.5, 0.5, 1);
  context.AddEllipseInRect(thumb.Inset(1, 1));
  context.DrawPath(CoreGraphics::CGPathDrawingMode::FillStroke);
}

CGRect UISliderDrawing::PlacedThumb(const CGAffineTransform& ctm, const CGRect& thumb) {
  if (!Upright(ctm)) return thumb;
  const double x = std::round(ctm.A * thumb.X() + ctm.Tx), y = std::round(ctm.D * thumb.Y() + ctm.Ty);
  if (!std::isfinite(x) || !std::isfinite(y)) return thumb;
  return {(x - ctm.Tx) / ctm.A, (y - ctm.Ty) / ctm.D, thumb.Width(), thumb.Height()};
}

std::optional<UISliderDrawing::ThumbPicture> UISliderDrawing::MakeThumbPicture(const CGAffineTransform& ctm,
                                                                              const Look& look) {
  if (!Upright(ctm)) return std::nullopt;
  // A pixel of clear ground on every side: the circle's antialiased edge
  // never reaches the picture's border.
  const double width = std::ceil(ctm.A * look.thumb.Width()) + 2 * kThumbPad;
  const double height = std::ceil(ctm.D * look.thumb.Height()) + 2 * kThumbPad;
  if (!(width > 0 && height > 0 && width <= kLargestThumbPicture && height <= kLargestThumbPicture)) return std::nullopt;
  CoreGraphics::CairoSurfacePtr image(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height)));
  if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  {
    CoreGraphics::CairoPtr cr(cairo_create(image.get()));
    cairo_translate(cr.get(), kThumbPad, kThumbPad);
    cairo_scale(cr.get(), ctm.A, ctm.D);
    CoreGraphics::CGContext pictureContext(cr.get());
    DrawThumbShapes(pictureContext, {0, 0, look.thumb.Width(), look.thumb.Height()}, look.highlighted);
  }
  cairo_surface_flush(image.get());
  return ThumbPicture{look.thumb.Size, ctm.A, ctm.D, look.highlighted, std::move(image)};
}

void UISliderDrawing::PaintThumb(CoreGraphics::CGContext& context, const ThumbPicture& picture, const CGRect& placed) {
  cairo_t* cr = context.Cairo();
  const CGAffineTransform m = context.GetCTM();
  // The pixel PlacedThumb moved the corner to.
  const double x = std::round(m.A * placed.X() + m.Tx) - kThumbPad, y = std::round(m.D * placed.Y() + m.Ty) - kThumbPad;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  cairo_set_source_surface(cr, picture.image.get(), x, y);
  cairo_rectangle(cr, x, y, cairo_image_surface_get_width(picture.image.get()),
                  cairo_image_surface_get_height(picture.image.get()));
  cairo_fill(cr);
  cairo_restore(cr);
}

void UISliderDrawing::DrawThumb(CoreGraphics::CGContext& context, const Look& look,
                                std::optional<ThumbPicture>& kept) {
  const CGAffineTransform m = context.GetCTM();
  if (!kept || kept->size != look.thumb.Size || kept->scaleX != m.A || kept->scaleY != m.D ||
      kept->highlighted != look.highlighted) {
    kept = MakeThumbPicture(m, look);
  }
  if (kept) {
    PaintThumb(context, *kept, look.thumb);
  } else {
    DrawThumbShapes(context, look.thumb, look.highlighted);
  }
}

void UISliderDrawing::DrawTrackShapes(CoreGraphics::CGContext& context, const Look& look) {
  const CGRect& b = look.bounds;
  const CGFloat split = look.thumb.MidX();
  const CGFloat y = b.MidY() - kTrackHeight / 2;
  AddTrack(context, {b.X() + kTrackInset, y, split - b.X() - kTrackInset, kTrackHeight}, true, look.enabled);
  AddTrack(context, {split, y, b.MaxX() - kTrackInset - split, kTrackHeight}, false, look.enabled);
}

void UISliderDrawing::DrawPlain(CoreGraphics::CGContext& context, const Look& given) {
  Look look = given;
  look.thumb = PlacedThumb(context.GetCTM(), given.thumb);
  DrawTrackShapes(context, look);
  std::optional<ThumbPicture> fresh;
  DrawThumb(context, look, fresh);
}

void UISliderDrawing::Draw(CoreGraphics::CGContext& context, const Look& given) {
  Look look = given;
  look.thumb = PlacedThumb(context.GetCTM(), given.thumb);
  if (!CopyTrack(context, look)) DrawTrackShapes(context, look);
  DrawThumb(context, look, thumb_);
}

bool UISliderDrawing::CopyTrack(CoreGraphics::CGContext& context, const Look& look) {
  const CGRect& b = look.bounds;
  const CGRect& thumb = look.thumb;
  // Each piece must keep both round ends whole (a shorter one has flatter
  // ends than the whole-length track has) and the thumb must cover the seam.
  const CGFloat split = thumb.MidX();
  if (thumb.Width() < kSmallestCoveringThumb || thumb.Height() < kSmallestCoveringThumb ||
      std::abs(thumb.MidY() - b.MidY()) > 0.5 || split - b.X() - kTrackInset < kTrackHeight ||
      b.MaxX() - kTrackInset - split < kTrackHeight) {
    return false;
  }
  const CGAffineTransform m = context.GetCTM();
  // Below one pixel a point the antialiased edges reach past the kept rows.
  if (m.B != 0 || m.C != 0 || m.A != m.D || !(m.A >= 1) || !IsWhole(m.Tx) || !IsWhole(m.Ty)) return false;
  const CGFloat scale = m.A;
  // Device pixels of the part of the bounds the track can reach.
  const double left = std::floor(scale * b.X() + m.Tx), right = std::ceil(scale * b.MaxX() + m.Tx);
  const double top = std::floor(scale * (b.MidY() - kTrackReach) + m.Ty);
  const double bottom = std::ceil(scale * (b.MidY() + kTrackReach) + m.Ty);
  if (!std::isfinite(left + right + top + bottom) || right - left > 1 << 14 || bottom - top > 1 << 14) return false;
  const int width = static_cast<int>(right - left), height = static_cast<int>(bottom - top);
  if (width <= 0 || height <= 0) return false;
  if (!kept_ || kept_->size != b.Size || kept_->scale != scale || kept_->enabled != look.enabled ||
      kept_->origin != b.Origin) {
    // The context's transform less whole pixels: each image's pixels fall
    // on the same fractions of device pixels as drawing into the context.
    const auto draw = [&](bool filled) {
      CoreGraphics::CairoSurfacePtr image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
      CoreGraphics::CairoPtr cr(cairo_create(image.get()));
      cairo_translate(cr.get(), m.Tx - left, m.Ty - top);
      cairo_scale(cr.get(), scale, scale);
      CoreGraphics::CGContext imageContext(cr.get());
      const CGRect whole(b.X() + kTrackInset, b.MidY() - kTrackHeight / 2, b.Width() - 2 * kTrackInset, kTrackHeight);
      AddTrack(imageContext, whole, filled, look.enabled);
      cairo_surface_flush(image.get());
      return image;
    };
    kept_.emplace(KeptTrack{b.Origin, b.Size, scale, look.enabled, draw(true), draw(false)});
  }
  const double seam = std::clamp(std::round(scale * split + m.Tx), left, right);
  cairo_t* cr = context.Cairo();
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  // Over a transparent ground (a layer's drawing starts on one) a copy
  // leaves the very pixels the shapes drew there.
  const auto copy = [&](cairo_surface_t* image, double from, double to) {
    if (to <= from) return;
    cairo_set_source_surface(cr, image, left, top);
    cairo_rectangle(cr, from, top, to - from, height);
    cairo_fill(cr);
  };
  copy(kept_->filled.get(), left, seam);
  copy(kept_->light.get(), seam, right);
  cairo_restore(cr);
  return true;
}

}  // namespace UIKit
