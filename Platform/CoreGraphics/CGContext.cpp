/*
 * Implements the drawing context over a Cairo context. The transform, current path, clip and line
 * settings live in Cairo, while alpha, fill and stroke paints, shadow, masks, font and text mode
 * live in a stack of State entries that SaveGState and RestoreGState push and pop alongside
 * cairo_save and cairo_restore. Path calls feed Cairo's path, partly through CGPath fragments that
 * AppendPath replays. All painting except ClearRect goes through Composite, which draws straight
 * to the target when there is neither shadow nor mask, and otherwise renders into a group, adds
 * the shadow and applies each mask in turn. DrawPath clears the path afterwards; images, gradients
 * and text copy the caller's path and append it back.
 */
#include "Platform/CoreGraphics/CGContext.h"

#include <cmath>

#include "Platform/CoreGraphics/CGTextLayout.h"
#include "Platform/CoreGraphics/CairoHandles.h"
#include "Platform/CoreGraphics/ResampledPaint.h"
#include "Platform/CoreGraphics/ScaledImageCache.h"
#include "Platform/CoreGraphics/StrokeOutline.h"
#include "Platform/Foundation/NSRunLoop.h"

namespace CoreGraphics {
namespace {

constexpr CGFloat kFar = 1e6;  // beyond any drawing surface, for half-plane clips

// Paints `image` with pixel (0, 0) at the user space origin, one pixel per
// unit: padded edges, bilinear; on the main thread from kept scaled pixels
// where they can be.
void PaintImage(cairo_t* cr, const CGImage& image, double alpha) {
  // The shared cache is consulted only on the main thread; otherwise, or when its Paint returns
  // false, the image is resampled directly.
  if (Foundation::IsMainThread() &&
      ScaledImageCache::Shared().Paint(cr, image.Surface(), CAIRO_FILTER_BILINEAR, alpha)) {
    return;
  }
  PaintResampled(cr, image.Surface(), CAIRO_FILTER_BILINEAR, alpha);
}

// Replays a CGPath as Cairo path calls. With skipLeadingMove, a leading MoveTo is dropped so the
// fragment extends Cairo's open subpath instead of starting a new one, which would change where a
// later close returns to.
void AppendPath(cairo_t* cr, const CGPath& path, bool skipLeadingMove) {
  bool first = true;
  for (const CGPath::Element& e : path.Elements()) {
    // Only the very first element can be skipped, and only when it is a MoveTo.
    const bool skip = first && skipLeadingMove && e.Type == CGPath::ElementType::MoveTo;
    first = false;
    if (skip) continue;
    switch (e.Type) {
      case CGPath::ElementType::MoveTo: cairo_move_to(cr, e.Points[0].X, e.Points[0].Y); break;
      case CGPath::ElementType::LineTo: cairo_line_to(cr, e.Points[0].X, e.Points[0].Y); break;
      case CGPath::ElementType::CurveTo:
        cairo_curve_to(cr, e.Points[0].X, e.Points[0].Y, e.Points[1].X, e.Points[1].Y, e.Points[2].X, e.Points[2].Y);
        break;
      case CGPath::ElementType::Close: cairo_close_path(cr); break;
    }
  }
}

// A path fragment that continues from the context's current point, if any.
CGPath Continuation(cairo_t* cr) {
  // Seeding the fragment with the current point gives the CGPath builders a start; with no current
  // point the fragment starts empty and is appended as the builder leaves it.
  CGPath path;
  if (cairo_has_current_point(cr)) {
    double x, y;
    cairo_get_current_point(cr, &x, &y);
    path.MoveToPoint(x, y);
  }
  return path;
}

}  // namespace

// The context holds its own reference, dropped in the destructor. state_ starts with one base
// entry that RestoreGState never pops; Cairo gets a line width of 1, the winding rule and an empty
// path.
CGContext::CGContext(cairo_t* cr) : cr_(cairo_reference(cr)), state_(1) {
  cairo_set_line_width(cr_, 1);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  cairo_new_path(cr_);
}

CGContext::~CGContext() { cairo_destroy(cr_); }

void CGContext::SaveGState() {
  cairo_save(cr_);
  // The new top is a copy, so later changes touch only it and vanish on restore.
  state_.push_back(state_.back());
}

void CGContext::RestoreGState() {
  // The size check keeps the base entry and never calls cairo_restore without a matching
  // cairo_save.
  if (state_.size() <= 1) return;  // unbalanced restore: ignored, as the platform does
  // Cairo keeps the current path (in device space) across a restore, as the
  // platform does.
  cairo_restore(cr_);
  state_.pop_back();
}

void CGContext::TranslateCTM(CGFloat tx, CGFloat ty) { cairo_translate(cr_, tx, ty); }
void CGContext::ScaleCTM(CGFloat sx, CGFloat sy) {
  // A zero factor would make Cairo's matrix singular and put the context in an error state, so
  // such a scale is skipped.
  if (sx != 0 && sy != 0) cairo_scale(cr_, sx, sy);
}
void CGContext::RotateCTM(CGFloat angle) { cairo_rotate(cr_, angle); }

void CGContext::ConcatCTM(const CGAffineTransform& t) {
  // Same reason: a transform with zero determinant is skipped.
  if (t.A * t.D - t.B * t.C == 0) return;
  cairo_matrix_t m;
  // Cairo's xx, yx, xy, yy, x0, y0 order matches A, B, C, D, Tx, Ty under the row-vector formula;
  // GetCTM reads them back the same way.
  cairo_matrix_init(&m, t.A, t.B, t.C, t.D, t.Tx, t.Ty);
  cairo_transform(cr_, &m);
}

CGAffineTransform CGContext::GetCTM() const {
  cairo_matrix_t m;
  cairo_get_matrix(cr_, &m);
  return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

// Alpha lives only in State and is applied when paint is set up (UsePaint, MakeStops) or in
// FillPreserving's and PaintImage's alpha painting.
void CGContext::SetAlpha(CGFloat alpha) { state_.back().alpha = std::clamp<CGFloat>(alpha, 0, 1); }
// Negative widths become 0.
void CGContext::SetLineWidth(CGFloat width) { cairo_set_line_width(cr_, std::max<CGFloat>(width, 0)); }

void CGContext::SetLineCap(CGLineCap cap) {
  static constexpr cairo_line_cap_t kCaps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE};
  // Indexes by the enum value, so the enum must stay in butt, round, square order; SetLineJoin
  // relies on miter, round, bevel the same way.
  cairo_set_line_cap(cr_, kCaps[static_cast<int>(cap)]);
}

void CGContext::SetLineJoin(CGLineJoin join) {
  static constexpr cairo_line_join_t kJoins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_JOIN_BEVEL};
  cairo_set_line_join(cr_, kJoins[static_cast<int>(join)]);
}

void CGContext::SetMiterLimit(CGFloat limit) { cairo_set_miter_limit(cr_, limit); }

void CGContext::SetLineDash(CGFloat phase, std::span<const CGFloat> lengths) {
  // An empty span turns dashing off.
  cairo_set_dash(cr_, lengths.data(), static_cast<int>(lengths.size()), phase);
}

void CGContext::SetShouldAntialias(bool antialias) {
  cairo_set_antialias(cr_, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

// A colour replaces any pattern; setting a pattern resets the colour to the default.
void CGContext::SetFillColor(const CGColor& color) { state_.back().fill = {color, nullptr, 1}; }
void CGContext::SetStrokeColor(const CGColor& color) { state_.back().stroke = {color, nullptr, 1}; }
void CGContext::SetFillPattern(CGImagePtr tile, CGFloat scale) {
  // A non-positive scale becomes 1.
  state_.back().fill = {{}, std::move(tile), scale > 0 ? scale : 1};
}
void CGContext::SetStrokePattern(CGImagePtr tile, CGFloat scale) {
  state_.back().stroke = {{}, std::move(tile), scale > 0 ? scale : 1};
}

// Solid colours are clamped and the state's alpha is folded into their alpha.
void CGContext::UsePaint(const Paint& paint) {
  const CGFloat alpha = state_.back().alpha;
  if (!paint.pattern) {
    const CGColor c = paint.color.Clamped();
    cairo_set_source_rgba(cr_, c.Red, c.Green, c.Blue, c.Alpha * alpha);
    return;
  }
  CairoPatternPtr pattern(cairo_pattern_create_for_surface(paint.pattern->Surface()));
  // The tile repeats in both directions and is locked to the user space in effect when it becomes
  // the source.
  cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
  cairo_matrix_t m;
  // The pattern matrix maps user space to tile pixels: with scale 2, user unit 1 lands on tile
  // pixel 2, so each tile pixel covers half a unit. The state's alpha is not set here;
  // FillPreserving applies it for pattern fills.
  cairo_matrix_init_scale(&m, paint.patternScale, paint.patternScale);
  cairo_pattern_set_matrix(pattern.get(), &m);
  cairo_set_source(cr_, pattern.get());
}

void CGContext::BeginPath() { cairo_new_path(cr_); }
void CGContext::MoveToPoint(CGFloat x, CGFloat y) { cairo_move_to(cr_, x, y); }

void CGContext::AddLineToPoint(CGFloat x, CGFloat y) {
  if (cairo_has_current_point(cr_)) {
    cairo_line_to(cr_, x, y);
  } else {
    cairo_move_to(cr_, x, y);
  }
}

void CGContext::AddCurveToPoint(CGFloat cp1x, CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x, CGFloat y) {
  // The fragment starts at the current point so the curve has its start.
  CGPath path = Continuation(cr_);
  path.AddCurveToPoint(cp1x, cp1y, cp2x, cp2y, x, y);
  // The seeded move is dropped only when a current point existed, keeping the subpath continuous.
  AppendPath(cr_, path, cairo_has_current_point(cr_));
}

void CGContext::AddQuadCurveToPoint(CGFloat cpx, CGFloat cpy, CGFloat x, CGFloat y) {
  CGPath path = Continuation(cr_);
  path.AddQuadCurveToPoint(cpx, cpy, x, y);
  AppendPath(cr_, path, cairo_has_current_point(cr_));
}

void CGContext::AddArc(CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise) {
  CGPath path = Continuation(cr_);
  path.AddArc(x, y, radius, startAngle, endAngle, clockwise);
  AppendPath(cr_, path, cairo_has_current_point(cr_));
}

void CGContext::AddArcToPoint(CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2, CGFloat radius) {
  CGPath path = Continuation(cr_);
  path.AddArcToPoint(x1, y1, x2, y2, radius);
  AppendPath(cr_, path, cairo_has_current_point(cr_));
}

void CGContext::AddRect(const CGRect& rect) {
  CGPath path;
  path.AddRect(rect);
  // false: a rectangle starts its own subpath.
  AppendPath(cr_, path, false);
}

void CGContext::AddEllipseInRect(const CGRect& rect) {
  CGPath path;
  path.AddEllipseInRect(rect);
  AppendPath(cr_, path, false);
}

void CGContext::AddPath(const CGPath& path) { AppendPath(cr_, path, false); }
void CGContext::ClosePath() { cairo_close_path(cr_); }

bool CGContext::IsPathEmpty() const {
  CairoPathPtr path(cairo_copy_path(cr_));
  // num_data counts path data entries, so a lone move_to already makes the path non-empty.
  return path->num_data == 0;
}

CGPoint CGContext::GetPathCurrentPoint() const {
  double x = 0, y = 0;
  // With no current point the result is (0, 0).
  if (cairo_has_current_point(cr_)) cairo_get_current_point(cr_, &x, &y);
  return {x, y};
}

CGRect CGContext::GetPathBoundingBox() const {
  double x0, y0, x1, y1;
  cairo_path_extents(cr_, &x0, &y0, &x1, &y1);
  return {x0, y0, x1 - x0, y1 - y0};
}

void CGContext::ReplacePathWithStrokedPath() {
  // The flattened copy turns curves into lines; only the line width and miter limit are passed to
  // StrokeOutline, and the outline replaces the whole path.
  CairoPathPtr flat(cairo_copy_path_flat(cr_));
  const CGPath outline = StrokeOutline(*flat, cairo_get_line_width(cr_), cairo_get_miter_limit(cr_));
  cairo_new_path(cr_);
  AppendPath(cr_, outline, false);
}

void CGContext::FillPreserving(cairo_fill_rule_t rule) {
  const Paint& fill = state_.back().fill;
  // The rule is set only for this fill and reset to winding at the end, the default the other
  // calls expect.
  cairo_set_fill_rule(cr_, rule);
  UsePaint(fill);
  // Pattern sources carry no alpha from UsePaint, so the path is clipped and painted with alpha
  // instead; save and restore drop that clip within the composite.
  if (fill.pattern && state_.back().alpha < 1) {
    Composite([this] {
      cairo_save(cr_);
      cairo_clip_preserve(cr_);
      cairo_paint_with_alpha(cr_, state_.back().alpha);
      cairo_restore(cr_);
    });
  } else {
    // Preserving keeps the path for the stroke in the fill-and-stroke modes; DrawPath clears it
    // afterwards.
    Composite([this] { cairo_fill_preserve(cr_); });
  }
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
}

void CGContext::StrokePreserving() {
  UsePaint(state_.back().stroke);
  Composite([this] { cairo_stroke_preserve(cr_); });
}

void CGContext::FillPath() { DrawPath(CGPathDrawingMode::Fill); }
void CGContext::EOFillPath() { DrawPath(CGPathDrawingMode::EOFill); }
void CGContext::StrokePath() { DrawPath(CGPathDrawingMode::Stroke); }

void CGContext::DrawPath(CGPathDrawingMode mode) {
  switch (mode) {
    case CGPathDrawingMode::Fill: FillPreserving(CAIRO_FILL_RULE_WINDING); break;
    case CGPathDrawingMode::EOFill: FillPreserving(CAIRO_FILL_RULE_EVEN_ODD); break;
    case CGPathDrawingMode::Stroke: StrokePreserving(); break;
    case CGPathDrawingMode::FillStroke:
      FillPreserving(CAIRO_FILL_RULE_WINDING);
      StrokePreserving();
      break;
    case CGPathDrawingMode::EOFillStroke:
      FillPreserving(CAIRO_FILL_RULE_EVEN_ODD);
      StrokePreserving();
      break;
  }
  // Every mode consumes the path.
  cairo_new_path(cr_);
}

void CGContext::FillRect(const CGRect& rect) {
  // The shape replaces any path in progress, and FillPath consumes it.
  cairo_new_path(cr_);
  AddRect(rect);
  FillPath();
}

void CGContext::StrokeRect(const CGRect& rect) {
  cairo_new_path(cr_);
  AddRect(rect);
  StrokePath();
}

void CGContext::StrokeRectWithWidth(const CGRect& rect, CGFloat width) {
  // The earlier width comes back after the stroke.
  const double saved = cairo_get_line_width(cr_);
  cairo_set_line_width(cr_, width);
  StrokeRect(rect);
  cairo_set_line_width(cr_, saved);
}

void CGContext::ClearRect(const CGRect& rect) {
  // The clear operator makes the covered pixels transparent whatever the source; it bypasses
  // Composite, so shadow and masks do not apply, though the clip does. Restore brings back the
  // operator.
  cairo_save(cr_);
  cairo_new_path(cr_);
  AddRect(rect);
  cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

void CGContext::FillEllipseInRect(const CGRect& rect) {
  cairo_new_path(cr_);
  AddEllipseInRect(rect);
  FillPath();
}

void CGContext::StrokeEllipseInRect(const CGRect& rect) {
  cairo_new_path(cr_);
  AddEllipseInRect(rect);
  StrokePath();
}

void CGContext::StrokeLineSegments(std::span<const CGPoint> points) {
  cairo_new_path(cr_);
  // Points pair up as separate segments; an odd trailing point is ignored.
  for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
    cairo_move_to(cr_, points[i].X, points[i].Y);
    cairo_line_to(cr_, points[i + 1].X, points[i + 1].Y);
  }
  StrokePath();
}

void CGContext::Clip() {
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  // cairo_clip intersects with the current clip and consumes the path.
  cairo_clip(cr_);
}

void CGContext::EOClip() {
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(cr_);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
}

void CGContext::ClipToRect(const CGRect& rect) {
  // The caller's path is copied and appended back after clipping, so the clip leaves it in place.
  CairoPathPtr path(cairo_copy_path(cr_));
  cairo_new_path(cr_);
  AddRect(rect);
  cairo_clip(cr_);
  cairo_append_path(cr_, path.get());
}

void CGContext::ClipToMask(const CGRect& rect, CGImagePtr mask) {
  const CGRect r = rect.Standardized();
  Mask entry{std::move(mask), r, {}};
  // The CTM at clip time is kept, so the mask stays where it was set even if the transform changes
  // later.
  cairo_get_matrix(cr_, &entry.userToDevice);
  // The rectangle bounds the mask; Cairo's own clip keeps that part.
  ClipToRect(r);
  // The mask is stored in the current State, so RestoreGState drops it together with Cairo's clip.
  if (entry.image && entry.image->Width() > 0 && entry.image->Height() > 0) {
    state_.back().masks.push_back(std::move(entry));
  } else {
    ClipToRect({});  // an empty mask lets nothing through
  }
}

void CGContext::SetShadow(CGSize offset, CGFloat blur, const CGColor& color) {
  // A non-positive shadow alpha removes the shadow.
  if (color.Alpha <= 0) {
    state_.back().shadow.reset();
    return;
  }
  double dx = offset.Width, dy = offset.Height;
  // The offset is turned into a device distance now, so later CTM changes do not move it.
  cairo_user_to_device_distance(cr_, &dx, &dy);
  double bx = std::max<CGFloat>(blur, 0), by = 0;
  // The blur is measured along the user x axis: under a scale of 2 a blur of 3 becomes 6 device
  // units.
  cairo_user_to_device_distance(cr_, &bx, &by);
  state_.back().shadow = CGShadow{{dx, dy}, std::hypot(bx, by), color};
}

void CGContext::Composite(const std::function<void()>& paint) {
  const State& state = state_.back();
  // Without masks or shadow, painting goes straight to the target.
  if (state.masks.empty() && !state.shadow) {
    paint();
    return;
  }
  // Draw into a group first; the path and source survive push_group.
  cairo_push_group(cr_);
  paint();
  CairoPatternPtr content(cairo_pop_group(cr_));
  // The shadow is painted first, then the content over it; the pair becomes the new content.
  if (state.shadow) {
    cairo_push_group(cr_);
    state.shadow->Paint(cr_, content.get());
    cairo_set_source(cr_, content.get());
    cairo_paint(cr_);
    content.reset(cairo_pop_group(cr_));
  }
  // Each mask but the last renders into a group that becomes the next content; the last one draws
  // onto the target.
  for (std::size_t i = 0; i < state.masks.size(); ++i) {
    const Mask& mask = state.masks[i];
    const bool last = i + 1 == state.masks.size();
    if (!last) cairo_push_group(cr_);
    cairo_save(cr_);
    cairo_set_source(cr_, content.get());
    // Laid as DrawImage lays an image: y up across the rectangle.
    cairo_set_matrix(cr_, &mask.userToDevice);
    cairo_translate(cr_, mask.rect.X(), mask.rect.Y() + mask.rect.Height());
    cairo_scale(cr_, mask.rect.Width() / mask.image->Width(), -mask.rect.Height() / mask.image->Height());
    // Padded: the clip to the rectangle ends the mask, so its border pixels
    // do not fade out towards the edge.
    CairoPatternPtr alpha(cairo_pattern_create_for_surface(mask.image->Surface()));
    cairo_pattern_set_extend(alpha.get(), CAIRO_EXTEND_PAD);
    cairo_mask(cr_, alpha.get());
    cairo_restore(cr_);
    if (!last) content.reset(cairo_pop_group(cr_));
  }
  // With a shadow but no mask, the combined content still has to reach the target.
  if (state.masks.empty()) {
    cairo_set_source(cr_, content.get());
    cairo_paint(cr_);
  }
}

CGRect CGContext::GetClipBoundingBox() const {
  double x0, y0, x1, y1;
  // The extents are in user space.
  cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Locations and colours are clamped and the state's alpha is folded in; the same pattern is
// returned so the call can nest inside the CairoPatternPtr that takes ownership.
cairo_pattern_t* CGContext::MakeStops(cairo_pattern_t* pattern, const CGGradient& gradient) const {
  const CGFloat alpha = state_.back().alpha;
  for (const CGGradient::Stop& stop : gradient.Stops()) {
    const CGColor c = stop.Color.Clamped();
    cairo_pattern_add_color_stop_rgba(pattern, std::clamp<CGFloat>(stop.Location, 0, 1), c.Red, c.Green, c.Blue,
                                      c.Alpha * alpha);
  }
  return pattern;
}

void CGContext::PaintGradient(cairo_pattern_t* pattern) {
  cairo_set_source(cr_, pattern);
  // The gradient covers the whole clip, not the current path.
  Composite([this] { cairo_paint(cr_); });
}

void CGContext::DrawLinearGradient(const CGGradient& gradient, CGPoint start, CGPoint end, unsigned options) {
  if (gradient.Stops().empty()) return;
  CairoPatternPtr pattern(MakeStops(cairo_pattern_create_linear(start.X, start.Y, end.X, end.Y), gradient));
  // Either flag pads both ends; with neither, the pattern is transparent outside the stops. With
  // exactly one, a clip below removes the other end's extension.
  const bool before = options & kCGGradientDrawsBeforeStartLocation, after = options & kCGGradientDrawsAfterEndLocation;
  cairo_pattern_set_extend(pattern.get(), before || after ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
  // Setting up the clip replaces the path, and cairo_restore does not bring it back, so it is
  // copied here and appended after.
  CairoPathPtr path(cairo_copy_path(cr_));
  cairo_save(cr_);
  const CGFloat length = std::hypot(end.X - start.X, end.Y - start.Y);
  if ((before != after) && length > 0) {
    // Only one end continues: clip away the half-plane beyond the other.
    const CGFloat ux = (end.X - start.X) / length, uy = (end.Y - start.Y) / length;
    const CGPoint edge = after ? start : end;
    const CGFloat direction = after ? 1 : -1;
    cairo_new_path(cr_);
    // Example: start (0, 0), end (10, 0), after only: corners (0, 1e6), (0, -1e6), (1e6, -1e6),
    // (1e6, 1e6) keep x >= 0.
    cairo_move_to(cr_, edge.X - uy * kFar, edge.Y + ux * kFar);
    cairo_line_to(cr_, edge.X + uy * kFar, edge.Y - ux * kFar);
    cairo_line_to(cr_, edge.X + uy * kFar + direction * ux * kFar, edge.Y - ux * kFar + direction * uy * kFar);
    cairo_line_to(cr_, edge.X - uy * kFar + direction * ux * kFar, edge.Y + ux * kFar + direction * uy * kFar);
    cairo_close_path(cr_);
    cairo_clip(cr_);
  }
  PaintGradient(pattern.get());
  cairo_restore(cr_);
  cairo_new_path(cr_);
  cairo_append_path(cr_, path.get());
}

void CGContext::DrawRadialGradient(const CGGradient& gradient, CGPoint startCenter, CGFloat startRadius,
                                   CGPoint endCenter, CGFloat endRadius, unsigned options) {
  if (gradient.Stops().empty()) return;
  CairoPatternPtr pattern(MakeStops(
      cairo_pattern_create_radial(startCenter.X, startCenter.Y, startRadius, endCenter.X, endCenter.Y, endRadius),
      gradient));
  const bool before = options & kCGGradientDrawsBeforeStartLocation, after = options & kCGGradientDrawsAfterEndLocation;
  cairo_pattern_set_extend(pattern.get(), before || after ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
  CairoPathPtr path(cairo_copy_path(cr_));
  cairo_save(cr_);
  if (before != after) {
    cairo_new_path(cr_);
    if (before) {
      // Nothing past the end circle.
      cairo_arc(cr_, endCenter.X, endCenter.Y, endRadius, 0, 2 * M_PI);
      cairo_clip(cr_);
    } else {
      // Nothing inside the start circle.
      cairo_rectangle(cr_, -kFar, -kFar, 2 * kFar, 2 * kFar);
      cairo_arc(cr_, startCenter.X, startCenter.Y, startRadius, 0, 2 * M_PI);
      // Even-odd makes the circle a hole in the large rectangle; winding is restored afterwards.
      cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
      cairo_clip(cr_);
      cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    }
  }
  PaintGradient(pattern.get());
  cairo_restore(cr_);
  cairo_new_path(cr_);
  cairo_append_path(cr_, path.get());
}

void CGContext::DrawImage(const CGRect& rect, const CGImage& image) {
  // y-up drawing: the picture's top row lands at the rectangle's maximum y.
  const CGRect r = rect.Standardized();
  if (r.IsEmpty() || image.Width() == 0 || image.Height() == 0) return;
  CairoPathPtr path(cairo_copy_path(cr_));
  cairo_save(cr_);
  cairo_new_path(cr_);
  // Example: rect (10, 20, 100, 50) with a 200 x 100 image gives origin (10, 70) and scale (0.5,
  // -0.5), so pixel (200, 100) lands at (110, 20).
  cairo_translate(cr_, r.X(), r.Y() + r.Height());
  cairo_scale(cr_, r.Width() / image.Width(), -r.Height() / image.Height());
  cairo_rectangle(cr_, 0, 0, image.Width(), image.Height());
  // The clip keeps the padded edges of PaintImage inside the rectangle.
  cairo_clip(cr_);
  Composite([this, &image] { PaintImage(cr_, image, state_.back().alpha); });
  cairo_restore(cr_);
  // Appended after the restore, so the copied coordinates are read in the caller's user space.
  cairo_append_path(cr_, path.get());
}

void CGContext::DrawImageUpright(const CGRect& rect, const CGImage& image) {
  const CGRect r = rect.Standardized();
  if (r.IsEmpty() || image.Width() == 0 || image.Height() == 0) return;
  CairoPathPtr path(cairo_copy_path(cr_));
  cairo_save(cr_);
  cairo_new_path(cr_);
  // No flip here: the image's row 0 lands at the rectangle's minimum y.
  cairo_translate(cr_, r.X(), r.Y());
  cairo_scale(cr_, r.Width() / image.Width(), r.Height() / image.Height());
  cairo_rectangle(cr_, 0, 0, image.Width(), image.Height());
  cairo_clip(cr_);
  Composite([this, &image] { PaintImage(cr_, image, state_.back().alpha); });
  cairo_restore(cr_);
  cairo_append_path(cr_, path.get());
}

// The font lives in State; SetFontSize derives from whichever font is current.
void CGContext::SelectFont(std::string_view name, CGFloat size) { state_.back().font = CGFont::FromName(name, size); }
void CGContext::SetFont(const CGFont& font) { state_.back().font = font; }
void CGContext::SetFontSize(CGFloat size) { state_.back().font = state_.back().font.WithSize(size); }
void CGContext::SetTextDrawingMode(CGTextDrawingMode mode) { state_.back().textMode = mode; }

void CGContext::ShowText(std::string_view text) {
  const State& state = state_.back();
  CGTextLayout layout(text, state.font);
  const CGFloat advance = layout.NaturalWidth();
  const CGFloat baseline = layout.Baseline();
  const CGTextDrawingMode mode = state.textMode;
  // Invisible and Clip paint nothing, but the text position still advances.
  if (mode != CGTextDrawingMode::Invisible && mode != CGTextDrawingMode::Clip) {
    CairoPathPtr path(cairo_copy_path(cr_));
    cairo_save(cr_);
    cairo_new_path(cr_);
    // Glyphs stand upright in a y-up space: flip around the baseline.
    cairo_translate(cr_, textPosition_.X, textPosition_.Y);
    cairo_scale(cr_, 1, -1);
    // Offsetting by -baseline puts the layout's baseline on the text position.
    layout.AddToPath(cr_, {0, -baseline});
    const bool fill = mode == CGTextDrawingMode::Fill || mode == CGTextDrawingMode::FillStroke ||
                      mode == CGTextDrawingMode::FillClip || mode == CGTextDrawingMode::FillStrokeClip;
    const bool stroke = mode == CGTextDrawingMode::Stroke || mode == CGTextDrawingMode::FillStroke ||
                        mode == CGTextDrawingMode::StrokeClip || mode == CGTextDrawingMode::FillStrokeClip;
    if (fill) {
      UsePaint(state.fill);
      Composite([this] { cairo_fill_preserve(cr_); });
    }
    if (stroke) {
      UsePaint(state.stroke);
      Composite([this] { cairo_stroke_preserve(cr_); });
    }
    cairo_restore(cr_);
    cairo_new_path(cr_);
    cairo_append_path(cr_, path.get());
  }
  // The advance is applied in every mode, along user x.
  textPosition_.X += advance;
}

void CGContext::FillTextLayout(const CGTextLayout& layout, CGPoint origin) {
  UsePaint(state_.back().fill);
  // Only the fill paint is used; the layout is drawn at origin without the flip ShowText applies.
  Composite([&] { layout.Draw(cr_, origin); });
}

void CGContext::ShowTextAtPoint(CGFloat x, CGFloat y, std::string_view text) {
  SetTextPosition(x, y);
  ShowText(text);
}

}  // namespace CoreGraphics
