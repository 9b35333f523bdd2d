/*
 * Draws the plate a grouped cell stands on, the chevron and check mark accessories, and the
 * selection gradient that both the plate and `DrawCellSelection`'s other callers use. The plate
 * and the glyph each keep the state their drawing reads, and their setters ask for a redraw only
 * when a value really changes. The plate's `DrawRect` fills its outline with the gradient or the
 * ground colour, then strokes the outline. The glyph strokes a single three-point line.
 */
#include "Platform/UIKit/UITableViewCellPlate.h"

#include "Platform/CoreGraphics/CGGradient.h"
#include "Platform/CoreGraphics/CGPath.h"
#include "Platform/UIKit/UIGraphics.h"

namespace UIKit {
namespace {

constexpr CGFloat kRadius = 9;

// The plate's outline: corners rounded at the section's ends.
CoreGraphics::CGPath PlatePath(const CGRect& r, UITableViewCellPlacement placement) {
  // Only Single and Top round their top corners and only Single and Bottom their bottom ones;
  // Middle keeps all four square.
  const bool roundTop = placement == UITableViewCellPlacement::GroupedSingle ||
                        placement == UITableViewCellPlacement::GroupedTop;
  const bool roundBottom = placement == UITableViewCellPlacement::GroupedSingle ||
                           placement == UITableViewCellPlacement::GroupedBottom;
  // A radius of 0 makes the arc-to calls below meet at the rectangle's corner, so the unrounded
  // ends come out square.
  const CGFloat top = roundTop ? kRadius : 0, bottom = roundBottom ? kRadius : 0;
  CoreGraphics::CGPath path;
  // Starting at the middle of the left side lets each of the four arc-to calls turn one corner
  // clockwise and end at the middle of the next side.
  path.MoveToPoint(r.MinX(), r.MidY());
  path.AddArcToPoint(r.MinX(), r.MinY(), r.MidX(), r.MinY(), top);
  path.AddArcToPoint(r.MaxX(), r.MinY(), r.MaxX(), r.MidY(), top);
  path.AddArcToPoint(r.MaxX(), r.MaxY(), r.MidX(), r.MaxY(), bottom);
  path.AddArcToPoint(r.MinX(), r.MaxY(), r.MinX(), r.MidY(), bottom);
  path.CloseSubpath();
  return path;
}

}  // namespace

// Gray gets the grey pair; every other style, None included, gets the blue pair.
void DrawCellSelection(CoreGraphics::CGContext& context, const CGRect& rect, UITableViewCellSelectionStyle style) {
  CoreGraphics::CGColor colors[2];
  if (style == UITableViewCellSelectionStyle::Gray) {
    colors[0] = {0.73, 0.73, 0.73, 1};
    colors[1] = {0.55, 0.55, 0.55, 1};
  } else {
    colors[0] = {0.02, 0.55, 0.96, 1};
    colors[1] = {0.01, 0.37, 0.90, 1};
  }
  // The gradient runs straight down through the middle, from `colors[0]` at the top edge to
  // `colors[1]` at the bottom.
  context.DrawLinearGradient(CoreGraphics::CGGradient(colors), {rect.MidX(), rect.MinY()}, {rect.MidX(), rect.MaxY()},
                             0);
}

UITableViewCellPlate::UITableViewCellPlate(ViewKey key) : UIView(key) {
  // Not opaque, so what lies outside the rounded corners shows through. Touches pass to the cell,
  // and the mask makes the plate follow the cell's size.
  SetOpaque(false);
  SetUserInteractionEnabled(false);
  SetAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
}

void UITableViewCellPlate::SetLook(UITableViewCellPlacement placement, bool lit, UITableViewCellSelectionStyle style) {
  // Repeating the same look costs no redraw.
  if (placement == placement_ && lit == lit_ && style == style_) return;
  placement_ = placement;
  lit_ = lit;
  style_ = style;
  SetNeedsDisplay();
}

void UITableViewCellPlate::SetGround(UIColorPtr ground) {
  if (ground == ground_) return;
  ground_ = std::move(ground);
  SetNeedsDisplay();
}

void UITableViewCellPlate::DrawRect(const CGRect&) {
  auto* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGRect b = Bounds();
  // Neighbouring plates share the line between them.
  const bool ownsBottom = placement_ == UITableViewCellPlacement::GroupedSingle ||
                          placement_ == UITableViewCellPlacement::GroupedBottom;
  // The half-point inset centres the 1-point stroke inside a row of pixels. For a plate 44 tall
  // that owns its bottom, the outline runs from 0.5 to 43.5, so the line covers 43–44. A plate
  // that does not own its bottom ends its outline at 44.5, so its bottom line falls below its
  // bounds and the next plate's top line is drawn instead.
  const CGRect outline(b.X() + 0.5, b.Y() + 0.5, b.Width() - 1, b.Height() - (ownsBottom ? 1 : 0));
  const CoreGraphics::CGPath path = PlatePath(outline, placement_);
  context->SaveGState();
  context->AddPath(path);
  if (lit_) {
    // Clipping to the outline confines the gradient, drawn over the whole bounds, to the plate's
    // shape.
    context->Clip();
    DrawCellSelection(*context, b, style_);
  } else {
    // A null ground fills white.
    if (ground_) {
      ground_->SetFill(*context);
    } else {
      context->SetRGBFillColor(1, 1, 1, 1);
    }
    context->FillPath();
  }
  // Restoring drops the clip so the stroke is not cut to its inner half. Clip and FillPath use up
  // the current path, so it is added again.
  context->RestoreGState();
  context->AddPath(path);
  // The outline is stroked whether or not the plate is lit.
  context->SetRGBStrokeColor(0.67, 0.67, 0.67, 1);
  context->SetLineWidth(1);
  context->StrokePath();
}

UITableViewCellAccessoryGlyph::UITableViewCellAccessoryGlyph(ViewKey key, UITableViewCellAccessoryType type)
    : UIView(key, CGRect(0, 0, 20, 20)), type_(type) {
  SetOpaque(false);
  SetUserInteractionEnabled(false);
}

void UITableViewCellAccessoryGlyph::SetLit(bool lit) {
  // An unchanged lit state costs no redraw.
  if (lit == lit_) return;
  lit_ = lit;
  SetNeedsDisplay();
}

void UITableViewCellAccessoryGlyph::DrawRect(const CGRect&) {
  auto* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGRect b = Bounds();
  // Square caps and miter joins keep the ends and the bend sharp.
  context->SetLineWidth(type_ == UITableViewCellAccessoryType::Checkmark ? 2.5 : 3);
  context->SetLineCap(CoreGraphics::CGLineCap::Square);
  context->SetLineJoin(CoreGraphics::CGLineJoin::Miter);
  if (lit_) {
    // A lit glyph is drawn white, over the lit cell's selection colour.
    context->SetRGBStrokeColor(1, 1, 1, 1);
  } else if (type_ == UITableViewCellAccessoryType::Checkmark) {
    context->SetRGBStrokeColor(0.20, 0.31, 0.52, 1);
  } else {
    context->SetRGBStrokeColor(0.5, 0.5, 0.5, 1);
  }
  context->BeginPath();
  // In 20 by 20 bounds the check runs (4,10) → (8,15) → (17,4). Every other type,
  // DetailDisclosureButton and None included, draws the chevron (8,5) → (13,10) → (8,15).
  if (type_ == UITableViewCellAccessoryType::Checkmark) {
    context->MoveToPoint(b.MinX() + 4, b.MidY());
    context->AddLineToPoint(b.MinX() + 8, b.MidY() + 5);
    context->AddLineToPoint(b.MaxX() - 3, b.MinY() + 4);
  } else {
    context->MoveToPoint(b.MidX() - 2, b.MidY() - 5);
    context->AddLineToPoint(b.MidX() + 3, b.MidY());
    context->AddLineToPoint(b.MidX() - 2, b.MidY() + 5);
  }
  context->StrokePath();
}

}  // namespace UIKit
