/*
 * Makes the controller's view a table built on demand: asking for the table loads the view, and
 * LoadView creates the table and stores it through SetTableView. SetTableView keeps `tableView_`
 * and the controller's view as the same object. Before each appearance it clears the selected row
 * and makes the table read its data.
 */
#include "Platform/UIKit/UITableViewController.h"

#include "Platform/UIKit/UIScreen.h"

namespace UIKit {

UITableViewController::UITableViewController(UITableViewStyle style) : style_(style) {}

const std::shared_ptr<UITableView>& UITableViewController::TableView() {
  // Called only so that a first call loads the view; that runs LoadView, which fills `tableView_`.
  View();
  return tableView_;
}

void UITableViewController::SetTableView(std::shared_ptr<UITableView> tableView) {
  tableView_ = std::move(tableView);
  SetView(tableView_);
}

void UITableViewController::LoadView() {
  auto table = MakeView<UITableView>(UIScreen::MainScreen().ApplicationFrame(), style_);
  table->SetAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
  SetTableView(std::move(table));
}

void UITableViewController::ViewWillAppear(bool animated) {
  UIViewController::ViewWillAppear(animated);
  // With no table set, only the base appearance work runs.
  if (!tableView_) return;
  if (clearsSelection_) {
    // The deselection is animated when the appearance is.
    if (const auto selected = tableView_->IndexPathForSelectedRow()) tableView_->DeselectRowAtIndexPath(*selected, animated);
  }
  tableView_->NumberOfSections();  // reads the data the first time
}

}  // namespace UIKit
