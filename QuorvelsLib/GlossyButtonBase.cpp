#include "QuorvelsLib/GlossyButtonBase.h"

#include "Platform/UIKit/UIEvent.h"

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

GlossyButtonBase::GlossyButtonBase(UIKit::ViewKey key, const CGRect& frame)
    : UIButton(key, frame),
      // The green's components are on the 0..255 scale, so they are divided
      // down; passed as they stand, each would clamp to 1 and the default
      // button would be white, its white title unreadable.
      color_(UIColor::FromRGBA(88.0 / 255, 170.0 / 255, 34.0 / 255, 1)),
      highlightColor_(UIColor::BlackColor()) {
  // Rounded from the start rather than at the first drawing, whose frame
  // would otherwise still show square corners.
  Layer().SetMasksToBounds(true);
  Layer().SetCornerRadius(kCornerRadius);
}

void GlossyButtonBase::SetTitle(std::string title) {
  title_ = std::move(title);
  // Once drawn, the button shows a new title at once instead of keeping the
  // one it had at its first drawing, which would show a stale caption.
  if (layersReady_) UIButton::SetTitle(title_, UIKit::UIControlStateNormal);
  SetNeedsDisplay();
}

void GlossyButtonBase::DrawRect(const CGRect& rect) {
  UIButton::DrawRect(rect);
  if (!layersReady_) SetupLayers(rect);
  UpdateHighlight();
}

void GlossyButtonBase::SetupLayers(const CGRect& rect) {
  const CoreGraphics::CGColor white = UIColor::WhiteColor()->CGColor();
  gloss_ = Gradient({rect.X() + 1, rect.Y() + 1, rect.Width() - 2, rect.Height() / 2});
  gloss_->SetColors({white.WithAlpha(0.75), white.WithAlpha(0.1)});
  gloss_->SetCornerRadius(kCornerRadius);
  body_ = Gradient(rect);
  StyleBody(*body_, color_ ? color_->CGColor() : CoreGraphics::CGColor());
  highlight_ = Gradient(rect);
  // Below every subview's layer (the title label's above all), gloss on top.
  Layer().InsertSublayerAt(body_, 0);
  Layer().InsertSublayerAt(highlight_, 1);
  Layer().InsertSublayerAt(gloss_, 2);

  SetContentVerticalAlignment(UIKit::UIControlContentVerticalAlignment::Center);
  StyleTitle();
  UIButton::SetTitle(title_, UIKit::UIControlStateNormal);
  // The title label has just joined the button: place it now, so this very
  // drawing shows it.
  LayoutIfNeeded();
  layersReady_ = true;
}

void GlossyButtonBase::UpdateHighlight() {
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

void GlossyButtonBase::StateChanged() {
  UIButton::StateChanged();
  UpdateHighlight();
}

bool GlossyButtonBase::BeginTrackingWithTouch(const UIKit::UITouch& touch, const UIKit::UIEvent* event) {
  if (IsTouch(event)) SetNeedsDisplay();
  return UIButton::BeginTrackingWithTouch(touch, event);
}

void GlossyButtonBase::EndTrackingWithTouch(const UIKit::UITouch* touch, const UIKit::UIEvent* event) {
  if (IsTouch(event)) SetNeedsDisplay();
  UIButton::EndTrackingWithTouch(touch, event);
}

}  // namespace QuorvelsLib
