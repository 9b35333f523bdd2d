/*
 * Gives each row its height. A row implementing IElementSizing reports its own height. Any other
 * row, and a path with no row, since a null fails the cast, gets the table's RowHeight.
 */
#include "TableDialog/DialogViewControllerSizingSource.h"

#include "TableDialog/IElementSizing.h"

namespace TableDialog {

UIKit::CGFloat DialogViewController::SizingSource::HeightForRowAtIndexPath(UIKit::UITableView& tableView,
                                                                           UIKit::NSIndexPath indexPath) {
  if (auto* sizing = dynamic_cast<IElementSizing*>(ElementAt(indexPath))) return sizing->GetHeight(tableView, indexPath);
  return tableView.RowHeight();
}

}  // namespace TableDialog
