/*
 * Turns a string row into a check box whose accessory checkmark mirrors value_, and a tap flips
 * the value before the string row's own selection runs.
 */
#include "TableDialog/CheckboxElement.h"

#include "Platform/UIKit/UITableView.h"

namespace TableDialog {

namespace {

UIKit::UITableViewCellAccessoryType CheckmarkIf(bool checked) {
  return checked ? UIKit::UITableViewCellAccessoryType::Checkmark : UIKit::UITableViewCellAccessoryType::None;
}

}  // namespace

std::shared_ptr<UIKit::UITableViewCell> CheckboxElement::GetCell(DialogViewController& dialog,
                                                                 UIKit::UITableView& tableView) {
  auto cell = StringElement::GetCell(dialog, tableView);
  // The accessory is set on every cell request, so a cell always matches value_.
  cell->SetAccessoryType(CheckmarkIf(value_));
  return cell;
}

void CheckboxElement::Selected(DialogViewController& dialog, UIKit::UITableView& tableView, UIKit::NSIndexPath path) {
  value_ = !value_;
  // The checkmark is updated only when the table returns a cell for the row; value_ is flipped
  // either way.
  if (auto cell = tableView.CellForRowAtIndexPath(path)) cell->SetAccessoryType(CheckmarkIf(value_));
  StringElement::Selected(dialog, tableView, path);
}

}  // namespace TableDialog
