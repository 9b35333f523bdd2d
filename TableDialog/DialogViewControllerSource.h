#pragma once
// The data source and delegate that a DialogViewController gives its table:
// every question of the table goes to the element tree of the root the
// controller had when this source was made (a new root gets a new source).
//
// Rows: a collapsed section reports none. Cells: the row's RowIndex is set,
// then the row makes its cell. Headers and footers: the section's caption
// and footer text, or its views (asking for the header view records the
// table and the position in the section). Index: with EnableSectionIndex,
// the sections' index titles (each once with UniqueIndexTitles, a title then
// leading to the first section that has it, where it stands now). Drags:
// the pull-to-refresh cycle of the controller's header. This source leaves
// the row height to the table, so uniform rows cost nothing per row; see
// SizingSource for rows of their own height.
//
// Owned by the controller, which outlives it. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UIKit/UITableView.h"
#include "TableDialog/DialogViewController.h"

namespace TableDialog {

class DialogViewController::Source : public UIKit::UITableViewSource {
 public:
  explicit Source(DialogViewController& container);

  DialogViewController& Container() const noexcept { return container_; }
  const std::shared_ptr<RootElement>& Root() const noexcept { return root_; }
  // The index last computed (kept while the index is off).
  const std::vector<std::string>& IndexTitles() const noexcept { return indexTitles_; }
  // True between the start of a drag and its end.
  bool CheckForRefresh() const noexcept { return container_.RefreshCycle().Dragging(); }

  int NumberOfRowsInSection(UIKit::UITableView& tableView, int section) override;
  int NumberOfSections(UIKit::UITableView& tableView) override;
  std::optional<std::string> TitleForHeaderInSection(UIKit::UITableView& tableView, int section) override;
  std::optional<std::string> TitleForFooterInSection(UIKit::UITableView& tableView, int section) override;
  std::shared_ptr<UIKit::UITableViewCell> CellForRowAtIndexPath(UIKit::UITableView& tableView,
                                                               UIKit::NSIndexPath indexPath) override;
  void WillDisplayCell(UIKit::UITableView& tableView, UIKit::UITableViewCell& cell, UIKit::NSIndexPath indexPath) override;
  void DidSelectRowAtIndexPath(UIKit::UITableView& tableView, UIKit::NSIndexPath indexPath) override;
  void DidDeselectRowAtIndexPath(UIKit::UITableView& tableView, UIKit::NSIndexPath indexPath) override;
  void AccessoryButtonTappedForRowWithIndexPath(UIKit::UITableView& tableView, UIKit::NSIndexPath indexPath) override;
  std::shared_ptr<UIKit::UIView> ViewForHeaderInSection(UIKit::UITableView& tableView, int section) override;
  UIKit::CGFloat HeightForHeaderInSection(UIKit::UITableView& tableView, int section) override;
  std::shared_ptr<UIKit::UIView> ViewForFooterInSection(UIKit::UITableView& tableView, int section) override;
  UIKit::CGFloat HeightForFooterInSection(UIKit::UITableView& tableView, int section) override;
  std::vector<std::string> SectionIndexTitles(UIKit::UITableView& tableView) override;
  int SectionForSectionIndexTitle(UIKit::UITableView& tableView, const std::string& title, int index) override;
  void DidScroll(UIKit::UIScrollView& scrollView) override;
  void WillBeginDragging(UIKit::UIScrollView& scrollView) override;
  void DidEndDragging(UIKit::UIScrollView& scrollView, bool willDecelerate) override;

 protected:
  // The section at that position of the root's current list, or null.
  Section* SectionAt(int section) const;
  // The row at the path of the current sections, or null.
  Element* ElementAt(UIKit::NSIndexPath path) const;

 private:
  DialogViewController& container_;
  std::shared_ptr<RootElement> root_;
  std::vector<std::string> indexTitles_;
};

}  // namespace TableDialog
