#pragma once
// Stands in for the platform's 2-D drawing context, drawing through Cairo.
//
// The members follow the platform's drawing calls one for one: a current
// path built in user space through the current transform (CTM), separate
// fill and stroke colours, a global alpha, save/restore of the graphics
// state (CTM, clip, colours, line settings, alpha, font, text mode), fills,
// strokes, clipping, gradients, images and simple text.
//
// Coordinates are whatever the CTM makes them: a bitmap context starts with
// its origin at the bottom-left (y up); a view's drawing context starts
// flipped (origin top-left, y down). DrawImage and ShowText draw the way the
// platform does in a y-up space, so in a flipped space their output is
// upside down unless the caller flips; DrawImageUpright draws the picture
// upright in a y-down space, as the toolkit's own image drawing does.
//
// A context is used by one thread at a time.

#include <cairo.h>

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "Platform/CoreGraphics/CGAffineTransform.h"
#include "Platform/CoreGraphics/CGColor.h"
#include "Platform/CoreGraphics/CGFont.h"
#include "Platform/CoreGraphics/CGGradient.h"
#include "Platform/CoreGraphics/CGImage.h"
#include "Platform/CoreGraphics/CGPath.h"
#include "Platform/CoreGraphics/CGShadow.h"

namespace CoreGraphics {

class CGTextLayout;

enum class CGLineCap { Butt = 0, Round = 1, Square = 2 };
enum class CGLineJoin { Miter = 0, Round = 1, Bevel = 2 };
enum class CGPathDrawingMode { Fill = 0, EOFill = 1, Stroke = 2, FillStroke = 3, EOFillStroke = 4 };
enum class CGTextDrawingMode {
  Fill = 0, Stroke = 1, FillStroke = 2, Invisible = 3, FillClip = 4, StrokeClip = 5, FillStrokeClip = 6, Clip = 7
};

class CGContext {
 public:
  // Draws through `cr` (a new reference is taken); the context starts with
  // black fill and stroke colours, line width 1 and alpha 1.
  explicit CGContext(cairo_t* cr);
  virtual ~CGContext();
  CGContext(const CGContext&) = delete;
  CGContext& operator=(const CGContext&) = delete;

  // The Cairo context underneath, for the toolkit's own drawing code.
  cairo_t* Cairo() const noexcept { return cr_; }

  // Graphics state.
  void SaveGState();
  void RestoreGState();
  void TranslateCTM(CGFloat tx, CGFloat ty);
  void ScaleCTM(CGFloat sx, CGFloat sy);
  void RotateCTM(CGFloat angle);
  void ConcatCTM(const CGAffineTransform& transform);
  CGAffineTransform GetCTM() const;
  void SetAlpha(CGFloat alpha);
  CGFloat Alpha() const noexcept { return state_.back().alpha; }
  void SetLineWidth(CGFloat width);
  void SetLineCap(CGLineCap cap);
  void SetLineJoin(CGLineJoin join);
  void SetMiterLimit(CGFloat limit);
  // Dash lengths in user space; an empty list draws solid lines.
  void SetLineDash(CGFloat phase, std::span<const CGFloat> lengths);
  void SetShouldAntialias(bool antialias);
  // Every later painting casts a shadow `offset` away, softened by `blur`,
  // in `color` (alpha 0 turns shadows off). Offset and blur are measured in
  // the user space of this call and keep their device size when the
  // transform changes afterwards; part of the graphics state.
  void SetShadow(CGSize offset, CGFloat blur, const CGColor& color);
  void SetShadow(CGSize offset, CGFloat blur) { SetShadow(offset, blur, {0, 0, 0, 1.0 / 3}); }

  // Colours.
  void SetFillColor(const CGColor& color);
  void SetStrokeColor(const CGColor& color);
  void SetRGBFillColor(CGFloat r, CGFloat g, CGFloat b, CGFloat a) { SetFillColor({r, g, b, a}); }
  void SetRGBStrokeColor(CGFloat r, CGFloat g, CGFloat b, CGFloat a) { SetStrokeColor({r, g, b, a}); }
  void SetGrayFillColor(CGFloat gray, CGFloat a) { SetFillColor({gray, gray, gray, a}); }
  void SetGrayStrokeColor(CGFloat gray, CGFloat a) { SetStrokeColor({gray, gray, gray, a}); }
  // Fills or strokes with `tile` repeated from the user-space origin, drawn
  // upright in a y-down space; `scale` pixels make one point.
  void SetFillPattern(CGImagePtr tile, CGFloat scale = 1);
  void SetStrokePattern(CGImagePtr tile, CGFloat scale = 1);

  // The current path.
  void BeginPath();
  void MoveToPoint(CGFloat x, CGFloat y);
  void AddLineToPoint(CGFloat x, CGFloat y);
  void AddCurveToPoint(CGFloat cp1x, CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x, CGFloat y);
  void AddQuadCurveToPoint(CGFloat cpx, CGFloat cpy, CGFloat x, CGFloat y);
  void AddArc(CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
  void AddArcToPoint(CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2, CGFloat radius);
  void AddRect(const CGRect& rect);
  void AddEllipseInRect(const CGRect& rect);
  void AddPath(const CGPath& path);
  void ClosePath();
  bool IsPathEmpty() const;
  CGPoint GetPathCurrentPoint() const;
  CGRect GetPathBoundingBox() const;
  // Replaces the path by the outline of its stroke at the current line
  // width (miter or bevel joins, butt caps), to fill or clip to.
  void ReplacePathWithStrokedPath();

  // Painting; each consumes the current path.
  void FillPath();
  void EOFillPath();
  void StrokePath();
  void DrawPath(CGPathDrawingMode mode);
  void FillRect(const CGRect& rect);
  void StrokeRect(const CGRect& rect);
  void StrokeRectWithWidth(const CGRect& rect, CGFloat width);
  // Makes the rectangle fully transparent.
  void ClearRect(const CGRect& rect);
  void FillEllipseInRect(const CGRect& rect);
  void StrokeEllipseInRect(const CGRect& rect);
  // Strokes pairs of points as separate segments.
  void StrokeLineSegments(std::span<const CGPoint> points);

  // Clipping; Clip and EOClip consume the current path.
  void Clip();
  void EOClip();
  void ClipToRect(const CGRect& rect);
  // Limits later painting to `mask`'s alpha laid over `rect`, placed as
  // DrawImage places an image (its top row at the rectangle's maximum y);
  // nothing is painted outside the rectangle. Intersects with the clip and
  // any earlier mask; part of the graphics state. ClearRect ignores masks.
  void ClipToMask(const CGRect& rect, CGImagePtr mask);
  CGRect GetClipBoundingBox() const;

  // Gradients fill the whole clip region.
  void DrawLinearGradient(const CGGradient& gradient, CGPoint start, CGPoint end, unsigned options);
  void DrawRadialGradient(const CGGradient& gradient, CGPoint startCenter, CGFloat startRadius, CGPoint endCenter,
                          CGFloat endRadius, unsigned options);

  // Images.
  void DrawImage(const CGRect& rect, const CGImage& image);
  void DrawImageUpright(const CGRect& rect, const CGImage& image);

  // Text, upright in a y-up space. The encoding argument of the platform's
  // font selection is not needed: text is UTF-8.
  void SelectFont(std::string_view name, CGFloat size);
  void SetFont(const CGFont& font);
  void SetFontSize(CGFloat size);
  void SetTextDrawingMode(CGTextDrawingMode mode);
  void SetTextPosition(CGFloat x, CGFloat y) { textPosition_ = {x, y}; }
  CGPoint GetTextPosition() const noexcept { return textPosition_; }
  // Shows the text with its baseline starting at the text position, then
  // moves the text position to the end of the text.
  void ShowText(std::string_view text);
  void ShowTextAtPoint(CGFloat x, CGFloat y, std::string_view text);
  // Fills laid-out text in the fill colour with its top-left corner at
  // `origin`, upright in a y-down space (the toolkit's string drawing).
  void FillTextLayout(const CGTextLayout& layout, CGPoint origin);

 private:
  struct Paint {
    CGColor color;
    CGImagePtr pattern;
    CGFloat patternScale = 1;
  };
  struct Mask {
    CGImagePtr image;
    CGRect rect;
    cairo_matrix_t userToDevice;  // the transform of the ClipToMask call
  };
  struct State {
    Paint fill;
    Paint stroke;
    CGFloat alpha = 1;
    CGFont font;
    CGTextDrawingMode textMode = CGTextDrawingMode::Fill;
    std::vector<Mask> masks;
    std::optional<CGShadow> shadow;
  };

  // Runs `paint`, which puts paint on the surface through cr_, with the
  // state's shadow and masks applied; the current path is kept.
  void Composite(const std::function<void()>& paint);

  void UsePaint(const Paint& paint);
  void FillPreserving(cairo_fill_rule_t rule);
  void StrokePreserving();
  // Fills the clip with `pattern`, stops' alphas already applied.
  void PaintGradient(cairo_pattern_t* pattern);
  cairo_pattern_t* MakeStops(cairo_pattern_t* pattern, const CGGradient& gradient) const;

  cairo_t* cr_;
  std::vector<State> state_;
  CGPoint textPosition_;
};

}  // namespace CoreGraphics
