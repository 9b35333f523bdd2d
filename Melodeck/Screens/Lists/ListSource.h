#pragma once
// What every list screen's table source shares: its controller, the cell
// reuse identifier, whether the table shows search results, and the
// pull-to-refresh drive: the three scroll callbacks feed the controller's
// refresh cycle, and a release at the trigger point starts its refresh.
//
// A source shows only the snapshot of the library it last took (Reload) and
// the results it was last given, never the database: a rebuild that
// publishes a new cache changes nothing on screen until the next reload.
// Main thread only; owned by its controller, which outlives it.

#include <string>

#include "Platform/UIKit/UITableViewDataSource.h"

namespace Melodeck {

class BaseViewController;

class ListSource : public UIKit::UITableViewSource {
 public:
  ListSource(BaseViewController& controller, std::string cellId) : controller_(controller), cellId_(std::move(cellId)) {}

  BaseViewController& Controller() const noexcept { return controller_; }
  const std::string& CellId() const noexcept { return cellId_; }
  bool IsSearching() const noexcept { return isSearching_; }

  // Takes the current snapshot of the screen's cache.
  virtual void Reload() = 0;
  // Back to the cache: the results are dropped.
  virtual void EndSearch() = 0;

  void WillBeginDragging(UIKit::UIScrollView& scrollView) override;
  void DidScroll(UIKit::UIScrollView& scrollView) override;
  void DidEndDragging(UIKit::UIScrollView& scrollView, bool willDecelerate) override;

 protected:
  void SetSearching(bool searching) noexcept { isSearching_ = searching; }

 private:
  BaseViewController& controller_;
  std::string cellId_;
  bool isSearching_ = false;
};

}  // namespace Melodeck
