#include "TableDialog/GlassButton.h"

#include <array>

#include "Platform/CoreGraphics/CGGradient.h"
#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UITouch.h"
#include "TableDialog/GraphicsUtil.h"

namespace TableDialog {

using CoreGraphics::CGFloat;
using CoreGraphics::CGGradient;
using UIKit::CGPoint;
using UIKit::CGRect;

namespace {

// Two stops each (top, then bottom) of red, green, blue and alpha.
using ColorTable = std::array<CGFloat, 8>;
// A dark outline fading slightly towards the bottom.
constexpr ColorTable kOuterRim = {0.10, 0.10, 0.10, 1.0, 0.25, 0.25, 0.25, 1.0};
// A light inner line, brighter at the top, that lifts the body off the rim.
constexpr ColorTable kInnerRim = {0.85, 0.85, 0.85, 1.0, 0.45, 0.45, 0.45, 1.0};
// White shine over the upper half of the body.
constexpr ColorTable kGloss = {1.0, 1.0, 1.0, 0.55, 1.0, 1.0, 1.0, 0.10};
// A soft light edge on the body, fading out towards the bottom.
constexpr ColorTable kBorder = {1.0, 1.0, 1.0, 0.45, 1.0, 1.0, 1.0, 0.05};

constexpr CGFloat kOuterRadius = 14;
constexpr CGFloat kInnerRadius = 13;
constexpr CGFloat kBodyInset = 4;
constexpr CGFloat kBodyRadius = 10;
constexpr CGFloat kBorderWidth = 2;

CGGradient Gradient(ColorTable table, bool opaque) {
  if (opaque) table[3] = table[7] = 1;
  return CGGradient::FromComponents(table);
}

}  // namespace

GlassButton::GlassButton(UIKit::ViewKey key, const CGRect& frame)
    : UIButton(key, frame),
      NormalColor(UIKit::UIColor::FromRGBA(0.55, 0.04, 0.02, 1.0)),
      HighlightedColor(UIKit::UIColor::BlackColor()),
      DisabledColor(UIKit::UIColor::GrayColor()) {}

void GlassButton::SetEnabled(bool enabled) {
  UIButton::SetEnabled(enabled);
  SetNeedsDisplay();
}

bool GlassButton::BeginTrackingWithTouch(const UIKit::UITouch& touch, const UIKit::UIEvent* event) {
  SetNeedsDisplay();
  pressed_ = true;
  return UIButton::BeginTrackingWithTouch(touch, event);
}

bool GlassButton::ContinueTrackingWithTouch(const UIKit::UITouch& touch, const UIKit::UIEvent* event) {
  pressed_ = Bounds().Contains(touch.LocationInView(this));
  return UIButton::ContinueTrackingWithTouch(touch, event);
}

void GlassButton::EndTrackingWithTouch(const UIKit::UITouch* touch, const UIKit::UIEvent* event) {
  if (pressed_ && Enabled() && Tapped.HasHandlers()) Tapped.Raise(*this);
  pressed_ = false;
  SetNeedsDisplay();
  UIButton::EndTrackingWithTouch(touch, event);
}

void GlassButton::CancelTrackingWithEvent(const UIKit::UIEvent* event) {
  pressed_ = false;
  SetNeedsDisplay();
  UIButton::CancelTrackingWithEvent(event);
}

const UIKit::UIColorPtr& GlassButton::BodyColor() const {
  if (!Enabled()) return DisabledColor;
  return pressed_ ? HighlightedColor : NormalColor;
}

void GlassButton::DrawRect(const CGRect&) {
  CoreGraphics::CGContext* context = UIKit::UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGRect bounds = Bounds();
  const CGPoint top{bounds.MidX(), 0};
  const CGPoint middle{bounds.MidX(), bounds.MidY()};
  const CGPoint bottom{bounds.MidX(), bounds.MaxY()};

  // The clips accumulate on purpose: each layer is drawn inside the last,
  // and the border keeps only the half of its stroke inside the body.
  context->AddPath(GraphicsUtil::MakeRoundedRectPath(bounds, kOuterRadius));
  context->Clip();
  context->DrawLinearGradient(Gradient(kOuterRim, true), top, bottom, 0);

  context->AddPath(GraphicsUtil::MakeRoundedRectPath(bounds.Inset(1, 1), kInnerRadius));
  context->Clip();
  context->DrawLinearGradient(Gradient(kInnerRim, true), top, bottom, 0);

  const CGRect body = bounds.Inset(kBodyInset, kBodyInset);
  const CoreGraphics::CGPath bodyPath = GraphicsUtil::MakeRoundedRectPath(body, kBodyRadius);
  context->AddPath(bodyPath);
  context->Clip();
  if (const auto& color = BodyColor()) context->SetFillColor(color->CGColor());
  context->FillRect(body);
  context->DrawLinearGradient(Gradient(kGloss, false), top, middle, 0);

  context->SetLineWidth(kBorderWidth);
  context->AddPath(bodyPath);
  context->ReplacePathWithStrokedPath();
  context->Clip();
  context->DrawLinearGradient(Gradient(kBorder, false), top, bottom, 0);
}

}  // namespace TableDialog
