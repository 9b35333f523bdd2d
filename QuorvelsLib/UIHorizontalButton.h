#pragma once
// The sideways twin of UIGlassyButton: the body gradient runs from left to
// right, from Color() through an opaque yellow-green (173, 255, 47) to a
// lighter Color(), under the same gloss and highlight (GlossyButtonBase);
// the title is bold 17 in white with a dark grey shadow one point down and
// right.
//
// Set the colours before the first drawing; the title may change at any
// time. Main thread only.

#include "QuorvelsLib/GlossyButtonBase.h"

namespace QuorvelsLib {

class UIHorizontalButton : public GlossyButtonBase {
 public:
  explicit UIHorizontalButton(UIKit::ViewKey key, const UIKit::CGRect& frame);

 protected:
  void StyleBody(QuartzCore::CAGradientLayer& body, const CoreGraphics::CGColor& tint) override;
  void StyleTitle() override;
};

}  // namespace QuorvelsLib
