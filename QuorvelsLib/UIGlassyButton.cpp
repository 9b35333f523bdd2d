#include "QuorvelsLib/UIGlassyButton.h"

#include "Platform/UIKit/UIEvent.h"
#include "Platform/UIKit/UIFont.h"

namespace QuorvelsLib {

using UIKit::CGRect;
using UIKit::UIColor;

namespace {

// Overlay alphas, top and bottom: the preset blue is drawn stronger.
constexpr double kBlueHighlightTop = 0.6, kBlueHighlightBottom = 0.95;
constexpr double kHighlightTop = 0.1, kHighlightBottom = 0.4;

std::shared_ptr<QuartzCore::CAGradientLayer> Gradient(const CGRect& frame) {
  auto layer = std::make_shared<QuartzCore::CAGradientLayer>();
  layer->SetFrame(frame);
  return layer;
}

bool IsTouch(const UIKit::UIEvent* event) { return event && event->Type() == UIKit::UIEventType::Touches; }

}  // namespace

UIGlassyButton::UIGlassyButton(const CGRect& frame)
    : UIButton(frame),
      color_(UIColor::FromRGBA(88.0 / 255, 170.0 / 255, 34.0 / 255, 1)),
      highlightColor_(UIColor::BlackColor()) {
  // Rounded from the start rather than at the first drawing, whose frame
  // would otherwise still show square corners.
  Layer().SetMasksToBounds(true);
  Layer().SetCornerRadius(kCornerRadius);
}

void UIGlassyButton::SetTitle(std::string title) {
  title_ = std::move(title);
  if (layersReady_) UIButton::SetTitle(title_, UIKit::UIControlStateNormal);
  SetNeedsDisplay();
}

void UIGlassyButton::DrawRect(const CGRect& rect) {
  UIButton::DrawRect(rect);
  if (!layersReady_) SetupLayers(rect);
  UpdateHighlight();
}

void UIGlassyButton::SetupLayers(const CGRect& rect) {
  if (!titleColor_) titleColor_ = UIColor::WhiteColor();

  const CoreGraphics::CGColor white = UIColor::WhiteColor()->CGColor();
  gloss_ = Gradient({rect.X() + 1, rect.Y() + 1, rect.Width() - 2, rect.Height() / 2});
  gloss_->SetColors({white.WithAlpha(0.75), white.WithAlpha(0.1)});
  gloss_->SetCornerRadius(kCornerRadius);
  body_ = Gradient(rect);
  const CoreGraphics::CGColor tint = color_ ? color_->CGColor() : CoreGraphics::CGColor();
  body_->SetColors({tint.WithAlpha(0.99), tint.WithAlpha(0.8)});
  highlight_ = Gradient(rect);
  // Below every subview's layer (the title label's above all), gloss on top.
  Layer().InsertSublayerAt(body_, 0);
  Layer().InsertSublayerAt(highlight_, 1);
  Layer().InsertSublayerAt(gloss_, 2);

  SetContentVerticalAlignment(UIKit::UIControlContentVerticalAlignment::Center);
  SetFont(UIKit::UIFont::BoldSystemFontOfSize(15));
  UIButton::SetTitle(title_, UIKit::UIControlStateNormal);
  UIButton::SetTitleColor(titleColor_, UIKit::UIControlStateNormal);
  // The title label has just joined the button: place it now, so this very
  // drawing shows it.
  LayoutIfNeeded();
  layersReady_ = true;
}

void UIGlassyButton::UpdateHighlight() {
  if (!highlight_) return;
  const bool highlighted = Highlighted();
  if (highlighted && highlightColor_) {
    const bool blue = highlightColor_ == UIColor::BlueColor();
    const CoreGraphics::CGColor tint = highlightColor_->CGColor();
    highlight_->SetColors({tint.WithAlpha(blue ? kBlueHighlightTop : kHighlightTop),
                           tint.WithAlpha(blue ? kBlueHighlightBottom : kHighlightBottom)});
  }
  highlight_->SetHidden(!highlighted);
}

void UIGlassyButton::StateChanged() {
  UIButton::StateChanged();
  UpdateHighlight();
}

bool UIGlassyButton::BeginTrackingWithTouch(const UIKit::UITouch& touch, const UIKit::UIEvent* event) {
  if (IsTouch(event)) SetNeedsDisplay();
  return UIButton::BeginTrackingWithTouch(touch, event);
}

void UIGlassyButton::EndTrackingWithTouch(const UIKit::UITouch* touch, const UIKit::UIEvent* event) {
  if (IsTouch(event)) SetNeedsDisplay();
  UIButton::EndTrackingWithTouch(touch, event);
}

}  // namespace QuorvelsLib
