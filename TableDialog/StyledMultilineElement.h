#pragma once
// A styled string row as tall as its caption wrapped at 280 points, in the
// row's font (the system font of size 14 when it has none) and line break
// mode. Main thread only.

#include "TableDialog/IElementSizing.h"
#include "TableDialog/StyledStringElement.h"

namespace TableDialog {

class StyledMultilineElement : public StyledStringElement, public IElementSizing {
 public:
  static constexpr UIKit::CGFloat kTextWidth = 280;

  explicit StyledMultilineElement(std::optional<std::string> caption) : StyledStringElement(std::move(caption)) {}
  // Value1 cell style.
  StyledMultilineElement(std::optional<std::string> caption, std::optional<std::string> value)
      : StyledStringElement(std::move(caption), std::move(value)) {}
  StyledMultilineElement(std::optional<std::string> caption, std::function<void()> tapped)
      : StyledStringElement(std::move(caption), std::move(tapped)) {}

  UIKit::CGFloat GetHeight(UIKit::UITableView& tableView, UIKit::NSIndexPath indexPath) override;
};

}  // namespace TableDialog
