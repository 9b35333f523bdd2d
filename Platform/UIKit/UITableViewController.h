#pragma once
// Stands in for the platform's table view controller: a controller whose
// view is a table of its own (plain or grouped, over the application
// frame, resizing with its superview), made by LoadView on first use.
// Before each appearance the table reads its data if it never has, and the
// selected row is deselected (ClearsSelectionOnViewWillAppear, on by
// default). The controller is not the table's source: callers set one.
// Main thread only.

#include <memory>

#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UIViewController.h"

namespace UIKit {

class UITableViewController : public UIViewController {
 public:
  explicit UITableViewController(UITableViewStyle style = UITableViewStyle::Plain);

  UITableViewStyle Style() const noexcept { return style_; }
  // The table, loading the view on first use.
  const std::shared_ptr<UITableView>& TableView();
  // Also the controller's view.
  void SetTableView(std::shared_ptr<UITableView> tableView);
  bool ClearsSelectionOnViewWillAppear() const noexcept { return clearsSelection_; }
  void SetClearsSelectionOnViewWillAppear(bool clears) noexcept { clearsSelection_ = clears; }

  void LoadView() override;
  void ViewWillAppear(bool animated) override;

 private:
  UITableViewStyle style_;
  std::shared_ptr<UITableView> tableView_;
  bool clearsSelection_ = true;
};

}  // namespace UIKit
