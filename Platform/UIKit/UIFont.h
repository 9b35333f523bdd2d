#pragma once
// Stands in for the platform's font object: a face and a point size over the
// DejaVu families (see CoreGraphics::CGFont for how names map). The system
// font is DejaVu Sans. Immutable; shared by std::shared_ptr<const UIFont>.

#include <memory>
#include <string>
#include <string_view>

#include "Platform/CoreGraphics/CGFont.h"
#include "Platform/UIKit/UIGeometry.h"

namespace UIKit {

class UIFont;
using UIFontPtr = std::shared_ptr<const UIFont>;

class UIFont {
 public:
  static UIFontPtr SystemFontOfSize(CGFloat size);
  static UIFontPtr BoldSystemFontOfSize(CGFloat size);
  static UIFontPtr ItalicSystemFontOfSize(CGFloat size);
  static UIFontPtr FromName(std::string_view name, CGFloat size);
  static CGFloat SystemFontSize() noexcept { return 14; }
  static CGFloat SmallSystemFontSize() noexcept { return 12; }
  static CGFloat LabelFontSize() noexcept { return 17; }
  static CGFloat ButtonFontSize() noexcept { return 18; }

  UIFontPtr WithSize(CGFloat size) const;
  CGFloat PointSize() const noexcept { return font_.Size(); }
  const std::string& FontName() const noexcept { return name_; }
  std::string FamilyName() const { return font_.FamilyName(); }
  // Platform conventions: the descender is negative (below the baseline).
  CGFloat Ascender() const { return font_.Ascender(); }
  CGFloat Descender() const { return -font_.Descender(); }
  CGFloat LineHeight() const { return font_.LineHeight(); }

  const CoreGraphics::CGFont& Font() const noexcept { return font_; }

 private:
  UIFont(std::string name, CoreGraphics::CGFont font) : name_(std::move(name)), font_(font) {}

  std::string name_;
  CoreGraphics::CGFont font_;
};

}  // namespace UIKit
