/*
 * Measures the row as the caption's wrapped height at kTextWidth with unbounded height, using the
 * row's font (else 14-point system) and line break mode.
 */
#include "TableDialog/StyledMultilineElement.h"

#include <limits>

namespace TableDialog {

UIKit::CGFloat StyledMultilineElement::GetHeight(UIKit::UITableView&, UIKit::NSIndexPath) {
  const auto font = Font() ? Font() : UIKit::UIFont::SystemFontOfSize(14);
  return UIKit::SizeWithFont(Caption().value_or(std::string()), *font,
                             {kTextWidth, std::numeric_limits<UIKit::CGFloat>::max()}, LineBreakMode())
      .Height;
}

}  // namespace TableDialog
