#pragma once
// Stands in for the platform's table data source and table delegate, and
// the source object that is both (what the program's screens hand their
// tables).
//
// The optional callbacks have bodies that behave as the platform's table
// does when a source leaves them out: one section, no titles, no index, the
// table's own heights (UITableViewAutomaticDimension), no views, nothing
// to hear. The row height is the one whose absence matters for speed: a
// delegate that does not override HeightForRowAtIndexPath gives every row
// the table's RowHeight at O(1) cost per section; one that does is asked
// for every row at each reload. An override must not call the base body
// (that is how the table learns that the callback was left out).
//
// Tables do not own their data source or delegate. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UIKit/NSIndexPath.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/UIKit/UITableViewCell.h"

namespace UIKit {

class UITableView;

// A header or footer height that means "the table's own".
inline constexpr CGFloat UITableViewAutomaticDimension = -1;

class UITableViewDataSource {
 public:
  virtual ~UITableViewDataSource() = default;
  virtual int NumberOfRowsInSection(UITableView& tableView, int section) = 0;
  // Must return a cell (the table throws std::logic_error otherwise).
  virtual std::shared_ptr<UITableViewCell> CellForRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath) = 0;
  virtual int NumberOfSections(UITableView&) { return 1; }
  virtual std::optional<std::string> TitleForHeaderInSection(UITableView&, int) { return std::nullopt; }
  virtual std::optional<std::string> TitleForFooterInSection(UITableView&, int) { return std::nullopt; }
  // The section index strip's titles; empty for none.
  virtual std::vector<std::string> SectionIndexTitles(UITableView&) { return {}; }
  // The section a tap on index title `title` (at `index` in the strip)
  // goes to.
  virtual int SectionForSectionIndexTitle(UITableView&, const std::string& /*title*/, int index) { return index; }
};

class UITableViewDelegate : public UIScrollViewDelegate {
 public:
  // Left out: every row is the table's RowHeight tall.
  virtual CGFloat HeightForRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath);
  // Just before a cell is shown for a row.
  virtual void WillDisplayCell(UITableView&, UITableViewCell&, NSIndexPath) {}
  // A tap selected or deselected a row (selection in code is silent).
  virtual void DidSelectRowAtIndexPath(UITableView&, NSIndexPath) {}
  virtual void DidDeselectRowAtIndexPath(UITableView&, NSIndexPath) {}
  virtual void AccessoryButtonTappedForRowWithIndexPath(UITableView&, NSIndexPath) {}
  // Asked when the section's header (footer) comes into view; null: the
  // title's, if any.
  virtual std::shared_ptr<UIView> ViewForHeaderInSection(UITableView&, int) { return nullptr; }
  virtual CGFloat HeightForHeaderInSection(UITableView&, int) { return UITableViewAutomaticDimension; }
  virtual std::shared_ptr<UIView> ViewForFooterInSection(UITableView&, int) { return nullptr; }
  virtual CGFloat HeightForFooterInSection(UITableView&, int) { return UITableViewAutomaticDimension; }

 private:
  friend class UITableView;
  // Set when the base HeightForRowAtIndexPath ran: the callback is left out.
  bool heightForRowLeftOut_ = false;
};

// Data source and delegate in one object.
class UITableViewSource : public UITableViewDataSource, public UITableViewDelegate {};

}  // namespace UIKit
