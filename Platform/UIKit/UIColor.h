#pragma once
// Stands in for the platform's colour object: an RGBA colour, or a pattern
// that tiles an image. Immutable and shared by std::shared_ptr<const
// UIColor>; the named colours are single shared objects, so comparing the
// pointers asks "is this the preset colour itself" and IsEqual (or ==
// between colours) compares values.

#include <memory>

#include "Platform/CoreGraphics/CGColor.h"
#include "Platform/CoreGraphics/CGContext.h"
#include "Platform/UIKit/UIImage.h"

namespace UIKit {

class UIColor;
using UIColorPtr = std::shared_ptr<const UIColor>;

class UIColor {
 public:
  // Components are taken as given; values outside 0..1 are clamped when
  // drawn.
  static UIColorPtr FromRGBA(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha = 1);
  static UIColorPtr FromWhiteAlpha(CGFloat white, CGFloat alpha = 1);
  static UIColorPtr FromCGColor(const CoreGraphics::CGColor& color);
  // A colour that fills by tiling `image`; nullptr for a missing image.
  static UIColorPtr FromPatternImage(UIImagePtr image);

  static const UIColorPtr& BlackColor();
  static const UIColorPtr& DarkGrayColor();
  static const UIColorPtr& LightGrayColor();
  static const UIColorPtr& WhiteColor();
  static const UIColorPtr& GrayColor();
  static const UIColorPtr& RedColor();
  static const UIColorPtr& GreenColor();
  static const UIColorPtr& BlueColor();
  static const UIColorPtr& CyanColor();
  static const UIColorPtr& YellowColor();
  static const UIColorPtr& MagentaColor();
  static const UIColorPtr& OrangeColor();
  static const UIColorPtr& PurpleColor();
  static const UIColorPtr& BrownColor();
  static const UIColorPtr& ClearColor();
  static const UIColorPtr& LightTextColor();
  static const UIColorPtr& DarkTextColor();
  static const UIColorPtr& GroupTableViewBackgroundColor();

  UIColorPtr ColorWithAlphaComponent(CGFloat alpha) const;
  // The RGBA value (a pattern colour reports opaque black).
  const CoreGraphics::CGColor& CGColor() const noexcept { return color_; }
  const UIImagePtr& PatternImage() const noexcept { return pattern_; }

  // Make this the fill and/or stroke colour of the current drawing context.
  void SetFill() const;
  void SetStroke() const;
  void Set() const;
  // The same for an explicit context.
  void SetFill(CoreGraphics::CGContext& context) const;
  void SetStroke(CoreGraphics::CGContext& context) const;

  bool IsEqual(const UIColor& other) const noexcept { return color_ == other.color_ && pattern_ == other.pattern_; }
  friend bool operator==(const UIColor& a, const UIColor& b) noexcept { return a.IsEqual(b); }

 private:
  UIColor(CoreGraphics::CGColor color, UIImagePtr pattern) noexcept : color_(color), pattern_(std::move(pattern)) {}

  CoreGraphics::CGColor color_;
  UIImagePtr pattern_;
};

}  // namespace UIKit
