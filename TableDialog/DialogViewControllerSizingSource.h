#pragma once
// The source for roots with rows of their own height: as Source, and each
// row that implements IElementSizing gives its height (asked for every row
// at each reload); the others keep the table's row height. Main thread only.

#include "TableDialog/DialogViewControllerSource.h"

namespace TableDialog {

class DialogViewController::SizingSource : public DialogViewController::Source {
 public:
  using Source::Source;

  UIKit::CGFloat HeightForRowAtIndexPath(UIKit::UITableView& tableView, UIKit::NSIndexPath indexPath) override;
};

}  // namespace TableDialog
