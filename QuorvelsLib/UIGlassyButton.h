#pragma once
// A button painted as a rounded, glossy gradient in a tint colour: the body
// gradient runs from Color() at the top to a lighter Color() at the bottom,
// under the gloss and highlight of GlossyButtonBase; the title is bold 15 in
// TitleColor().
//
// Set the colours before the first drawing; the title may change at any
// time. Main thread only.

#include "QuorvelsLib/GlossyButtonBase.h"

namespace QuorvelsLib {

class UIGlassyButton : public GlossyButtonBase {
 public:
  explicit UIGlassyButton(UIKit::ViewKey key, const UIKit::CGRect& frame);

  // Title colour; white when still unset at the first drawing.
  const UIKit::UIColorPtr& TitleColor() const noexcept { return titleColor_; }
  void SetTitleColor(UIKit::UIColorPtr color) { titleColor_ = std::move(color); }

 protected:
  void StyleBody(QuartzCore::CAGradientLayer& body, const CoreGraphics::CGColor& tint) override;
  void StyleTitle() override;

 private:
  UIKit::UIColorPtr titleColor_;
};

}  // namespace QuorvelsLib
