/*
 * The left-out row-height callback flags itself as left out and returns the table's RowHeight.
 */
#include "Platform/UIKit/UITableViewDataSource.h"

#include "Platform/UIKit/UITableView.h"

namespace UIKit {

CGFloat UITableViewDelegate::HeightForRowAtIndexPath(UITableView& tableView, NSIndexPath) {
  heightForRowLeftOut_ = true;
  return tableView.RowHeight();
}

}  // namespace UIKit
