/*
 * Implements a radio choice row. GetCell shows a checkmark when the row's number equals its root's
 * selection. Selected moves the checkmark on the visible cells, stores the new selection in the
 * root, and pops the dialog when it was pushed. It then lets the string row finish the selection.
 */
#include "TableDialog/RadioElement.h"

#include <stdexcept>

#include "Platform/UIKit/UINavigationController.h"
#include "TableDialog/DialogViewController.h"
#include "TableDialog/RadioGroup.h"

namespace TableDialog {

namespace {

// Shown in a navigation controller below another screen.
bool WasPushed(DialogViewController& dialog) {
  // A dialog outside a navigation controller, or one that is its root screen, was not pushed.
  auto* navigation = dialog.NavigationController();
  if (!navigation) return false;
  const auto& stack = navigation->ViewControllers();
  // For example, a stack of [list, dialog] counts as pushed, while [dialog] alone does not.
  return stack.size() > 1 && stack.front().get() != &dialog;
}

}  // namespace

std::shared_ptr<UIKit::UITableViewCell> RadioElement::GetCell(DialogViewController& dialog,
                                                              UIKit::UITableView& tableView) {
  auto root = GetRootElement();
  // The group must be a RadioGroup, because RadioSelected is read from it below.
  if (!root || !dynamic_cast<RadioGroup*>(root->Group().get())) throw std::logic_error(std::string(kNotInRadioRoot));
  auto cell = StringElement::GetCell(dialog, tableView);
  // The base string cell's detail text is blanked, so only the caption and the mark show.
  if (const auto& detail = cell->DetailTextLabel()) detail->SetText({});
  // Before Prepare, RadioIdx is -1 and never equals a selection of 0 or more, so no mark is shown.
  cell->SetAccessoryType(RadioIdx() == root->RadioSelected() ? UIKit::UITableViewCellAccessoryType::Checkmark
                                                            : UIKit::UITableViewCellAccessoryType::None);
  return cell;
}

void RadioElement::Selected(DialogViewController& dialog, UIKit::UITableView& tableView, UIKit::NSIndexPath path) {
  // Picking the choice that is already selected skips the cell and selection updates but still
  // pops.
  if (auto root = GetRootElement(); root && RadioIdx() != root->RadioSelected()) {
    // There is no previous path when no row carries the old number, and no cell when the table
    // gives none for it. In either case only the new row is marked.
    if (const auto previous = root->PathForRadio(root->RadioSelected())) {
      if (auto cell = tableView.CellForRowAtIndexPath(*previous)) {
        cell->SetAccessoryType(UIKit::UITableViewCellAccessoryType::None);
      }
    }
    if (auto cell = tableView.CellForRowAtIndexPath(path)) {
      cell->SetAccessoryType(UIKit::UITableViewCellAccessoryType::Checkmark);
    }
    root->SetRadioSelected(RadioIdx());
  }
  // Popping may release the dialog; keep it for the deselect that follows.
  auto keep = dialog.shared_from_this();
  if (WasPushed(dialog)) dialog.NavigationController()->PopViewControllerAnimated(true);
  // The base selection runs after the pop and before keep goes out of scope.
  StringElement::Selected(dialog, tableView, path);
}

}  // namespace TableDialog
