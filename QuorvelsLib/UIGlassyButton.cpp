/*
 * Supplies UIGlassyButton's two styling hooks for GlossyButtonBase: a two-stop body gradient of
 * the tint, and a bold 15 title whose colour falls back to white when unset.
 */
#include "QuorvelsLib/UIGlassyButton.h"

#include "Platform/UIKit/UIFont.h"

namespace QuorvelsLib {

using UIKit::UIColor;

UIGlassyButton::UIGlassyButton(UIKit::ViewKey key, const UIKit::CGRect& frame) : GlossyButtonBase(key, frame) {}

void UIGlassyButton::StyleBody(QuartzCore::CAGradientLayer& body, const CoreGraphics::CGColor& tint) {
  body.SetColors({tint.WithAlpha(0.99), tint.WithAlpha(0.8)});
}

void UIGlassyButton::StyleTitle() {
  // The white fallback is stored, so TitleColor() answers white from then on.
  if (!titleColor_) titleColor_ = UIColor::WhiteColor();
  SetFont(UIKit::UIFont::BoldSystemFontOfSize(15));
  UIButton::SetTitleColor(titleColor_, UIKit::UIControlStateNormal);
}

}  // namespace QuorvelsLib
