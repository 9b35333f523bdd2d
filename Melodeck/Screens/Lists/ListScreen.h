#pragma once
// What the root controller needs of each of the five list screens: a table
// view controller whose table the core can have reloaded from any thread.
// The list-screen base (BaseViewController) derives from it and reloads its
// table in ReloadTable; this base reloads nothing, so a plain ListScreen is
// an empty tab.

#include "Platform/UIKit/UITableViewController.h"

namespace Melodeck {

class ListScreen : public UIKit::UITableViewController {
 public:
  ListScreen() : UIKit::UITableViewController(UIKit::UITableViewStyle::Plain) {}

  // Runs ReloadTable on the main thread (inline there) and returns once it
  // has run. A caller must not hold the library database's monitor. Returns
  // at once without reloading when the main queue has stopped (exit).
  void RefreshOnMainThread();

 protected:
  // Main thread.
  virtual void ReloadTable() {}
};

}  // namespace Melodeck
