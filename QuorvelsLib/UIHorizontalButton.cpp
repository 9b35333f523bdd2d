/*
 * Supplies UIHorizontalButton's two styling hooks for GlossyButtonBase: a left-to-right,
 * three-stop body gradient with a fixed opaque middle colour between two alphas of the tint, and a
 * bold 17 white title with a dark grey shadow.
 */
#include "QuorvelsLib/UIHorizontalButton.h"

#include "Platform/UIKit/UIFont.h"

namespace QuorvelsLib {

using UIKit::UIColor;

UIHorizontalButton::UIHorizontalButton(UIKit::ViewKey key, const UIKit::CGRect& frame) : GlossyButtonBase(key, frame) {}

void UIHorizontalButton::StyleBody(QuartzCore::CAGradientLayer& body, const CoreGraphics::CGColor& tint) {
  // Points are in the layer's unit square: from the middle of the left edge to the middle of the
  // right edge, which makes the gradient horizontal.
  body.SetStartPoint({0, 0.5});
  body.SetEndPoint({1, 0.5});
  body.SetColors({tint.WithAlpha(0.99), CoreGraphics::CGColor(173.0 / 255, 1, 47.0 / 255, 1), tint.WithAlpha(0.8)});
}

void UIHorizontalButton::StyleTitle() {
  SetFont(UIKit::UIFont::BoldSystemFontOfSize(17));
  // Unlike UIGlassyButton, the title colour is white every time and cannot be chosen.
  SetTitleColor(UIColor::WhiteColor(), UIKit::UIControlStateNormal);
  SetTitleShadowColor(UIColor::DarkGrayColor(), UIKit::UIControlStateNormal);
  SetTitleShadowOffset({1, 1});
}

}  // namespace QuorvelsLib
