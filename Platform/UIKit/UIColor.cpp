/*
 * Builds colour objects and applies them to drawing contexts as fill or stroke. A pattern colour
 * keeps an opaque black value beside its image. Every setter uses the image instead of the value
 * when there is one.
 */
#include "Platform/UIKit/UIColor.h"

#include "Platform/UIKit/UIGraphics.h"

namespace UIKit {

UIColorPtr UIColor::FromRGBA(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
  // The constructor is private, so std::make_shared cannot reach it and each factory wraps a new
  // object itself. Each call gives a new object, even for equal values.
  return UIColorPtr(new UIColor({red, green, blue, alpha}, nullptr));
}

UIColorPtr UIColor::FromWhiteAlpha(CGFloat white, CGFloat alpha) { return FromRGBA(white, white, white, alpha); }

UIColorPtr UIColor::FromCGColor(const CoreGraphics::CGColor& color) { return UIColorPtr(new UIColor(color, nullptr)); }

UIColorPtr UIColor::FromPatternImage(UIImagePtr image) {
  if (!image) return nullptr;
  return UIColorPtr(new UIColor({0, 0, 0, 1}, std::move(image)));
}

// Each named colour is a function-local static, made once on first call and returned by reference,
// so every caller gets the same pointer.
#define MELODECK_NAMED_COLOR(Name, r, g, b, a)              \
  const UIColorPtr& UIColor::Name() {                       \
    static const UIColorPtr color = FromRGBA(r, g, b, a);   \
    return color;                                           \
  }

MELODECK_NAMED_COLOR(BlackColor, 0, 0, 0, 1)
MELODECK_NAMED_COLOR(DarkGrayColor, 1.0 / 3, 1.0 / 3, 1.0 / 3, 1)
MELODECK_NAMED_COLOR(LightGrayColor, 2.0 / 3, 2.0 / 3, 2.0 / 3, 1)
MELODECK_NAMED_COLOR(WhiteColor, 1, 1, 1, 1)
MELODECK_NAMED_COLOR(GrayColor, 0.5, 0.5, 0.5, 1)
MELODECK_NAMED_COLOR(RedColor, 1, 0, 0, 1)
MELODECK_NAMED_COLOR(GreenColor, 0, 1, 0, 1)
MELODECK_NAMED_COLOR(BlueColor, 0, 0, 1, 1)
MELODECK_NAMED_COLOR(CyanColor, 0, 1, 1, 1)
MELODECK_NAMED_COLOR(YellowColor, 1, 1, 0, 1)
MELODECK_NAMED_COLOR(MagentaColor, 1, 0, 1, 1)
MELODECK_NAMED_COLOR(OrangeColor, 1, 0.5, 0, 1)
MELODECK_NAMED_COLOR(PurpleColor, 0.5, 0, 0.5, 1)
MELODECK_NAMED_COLOR(BrownColor, 0.6, 0.4, 0.2, 1)
MELODECK_NAMED_COLOR(ClearColor, 0, 0, 0, 0)
MELODECK_NAMED_COLOR(LightTextColor, 1, 1, 1, 0.6)
MELODECK_NAMED_COLOR(DarkTextColor, 0, 0, 0, 1)
MELODECK_NAMED_COLOR(GroupTableViewBackgroundColor, 0.77, 0.80, 0.85, 1)

#undef MELODECK_NAMED_COLOR

UIColorPtr UIColor::ColorWithAlphaComponent(CGFloat alpha) const {
  // The pattern carries over, so for a pattern colour only the recorded value's alpha changes.
  return UIColorPtr(new UIColor(color_.WithAlpha(alpha), pattern_));
}

void UIColor::SetFill(CoreGraphics::CGContext& context) const {
  if (pattern_) {
    context.SetFillPattern(pattern_->CGImage(), pattern_->Scale());
  } else {
    context.SetFillColor(color_);
  }
}

void UIColor::SetStroke(CoreGraphics::CGContext& context) const {
  if (pattern_) {
    context.SetStrokePattern(pattern_->CGImage(), pattern_->Scale());
  } else {
    context.SetStrokeColor(color_);
  }
}

void UIColor::SetFill() const {
  // Does nothing when no drawing context is current.
  if (auto* context = UIGraphicsGetCurrentContext()) SetFill(*context);
}

void UIColor::SetStroke() const {
  if (auto* context = UIGraphicsGetCurrentContext()) SetStroke(*context);
}

void UIColor::Set() const {
  SetFill();
  SetStroke();
}

}  // namespace UIKit
