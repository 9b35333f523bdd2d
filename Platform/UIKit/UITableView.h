#pragma once
// Stands in for the platform's table view: a vertical scroll view of rows
// in sections, plain or grouped, filled from a data source and driven by a
// delegate (see UITableViewDataSource.h).
//
// Data: counts, titles, heights and the section index are read from the
// data source and delegate at ReloadData (and on first use); rows of the
// delegate's own heights are summed once per reload, uniform rows cost
// nothing per row. Cells are asked for only for the rows in view
// (CellForRowAtIndexPath of the data source), each told WillDisplayCell
// before it shows; a row that scrolls out of view gives its cell back to
// the reuse pool of its identifier, where DequeueReusableCellWithIdentifier
// finds it. Cells are placed when the offset changes and at layout, and
// each cell the data source hands out is laid out again for its content.
//
// Headers and footers: a delegate's view (asked when the section comes
// into view), else a title view for the data source's title. Heights are
// the delegate's, else (UITableViewAutomaticDimension) SectionHeaderHeight
// / SectionFooterHeight when there is a title, and otherwise 0 in a plain
// table and a 10-point gap in a grouped one. Plain headers stay at the top
// while their section scrolls under them. The table header and footer
// views span the width above the first and below the last section.
//
// Section index: the data source's titles, shown in a strip along the
// right edge when there are any and the table has at least
// SectionIndexMinimumDisplayRowCount rows; a touch on a title scrolls to
// the section SectionForSectionIndexTitle names. The strip runs beside the
// sections: below the table header view while that is in view.
//
// Selection: one row at a time. A tap highlights the row while the finger
// is down and then selects it, telling the delegate of the row it
// deselected (DidDeselectRowAtIndexPath) and the one it selected
// (DidSelectRowAtIndexPath); a touch that becomes a drag selects nothing.
// SelectRowAtIndexPath and DeselectRowAtIndexPath change the selection
// silently. ReloadData clears it. A tap on a cell's detail-disclosure
// button reports AccessoryButtonTappedForRowWithIndexPath instead.
//
// Updates: inserts, deletes and reloads of rows and sections between
// BeginUpdates and EndUpdates (or each on its own) are checked against the
// data source's new counts when the batch ends; a mismatch throws
// std::logic_error (the platform stops the program there) and leaves the
// table as it was. Cells of rows that stay keep their cells and selection;
// a row under a finger stays pressed where it goes (reloaded too, not
// deleted), so the finger's tap still selects it while the touched cell
// stays in the table (a reloaded row given its cell back from the reuse
// pool); a touched cell taken out of the table loses the touch, as any view
// out of its window does, and the table hears it cancelled (UIWindow::
// SendEvent; a drag of the table goes on). Animations are accepted and end
// at once.
//
// The data source and delegate are not owned. Main thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/UIKit/NSIndexPath.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/UIKit/UITableViewCell.h"
#include "Platform/UIKit/UITableViewDataSource.h"
#include "Platform/UIKit/UITableViewLayout.h"
#include "Platform/UIKit/UITableViewUpdate.h"

namespace UIKit {

class UITableViewIndex;

enum class UITableViewStyle { Plain = 0, Grouped = 1 };
enum class UITableViewRowAnimation { Fade = 0, Right = 1, Left = 2, Top = 3, Bottom = 4, None = 5, Middle = 6 };
enum class UITableViewScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };

class UITableView : public UIScrollView {
 public:
  static constexpr CGFloat kSectionIndexWidth = 24;
  // How far grouped cells stand in from the sides.
  static constexpr CGFloat kGroupedInset = 10;

  explicit UITableView(ViewKey key, const CGRect& frame = {}, UITableViewStyle style = UITableViewStyle::Plain);
  ~UITableView() override;

  UITableViewStyle Style() const noexcept { return style_; }

  void SetDataSource(std::weak_ptr<UITableViewDataSource> dataSource);
  std::shared_ptr<UITableViewDataSource> DataSource() const { return dataSource_.lock(); }
  // Also the scroll view's delegate.
  void SetDelegate(std::weak_ptr<UITableViewDelegate> delegate);
  std::shared_ptr<UITableViewDelegate> Delegate() const { return delegate_.lock(); }
  // Data source and delegate at once.
  void SetSource(const std::shared_ptr<UITableViewSource>& source);

  CGFloat RowHeight() const noexcept { return rowHeight_; }
  void SetRowHeight(CGFloat height);
  CGFloat SectionHeaderHeight() const noexcept { return sectionHeaderHeight_; }
  void SetSectionHeaderHeight(CGFloat height);
  CGFloat SectionFooterHeight() const noexcept { return sectionFooterHeight_; }
  void SetSectionFooterHeight(CGFloat height);
  int SectionIndexMinimumDisplayRowCount() const noexcept { return indexMinimumRows_; }
  void SetSectionIndexMinimumDisplayRowCount(int rows);
  bool AllowsSelection() const noexcept { return allowsSelection_; }
  void SetAllowsSelection(bool allows) noexcept { allowsSelection_ = allows; }
  const std::shared_ptr<UIView>& TableHeaderView() const noexcept { return tableHeaderView_; }
  void SetTableHeaderView(std::shared_ptr<UIView> view);
  const std::shared_ptr<UIView>& TableFooterView() const noexcept { return tableFooterView_; }
  void SetTableFooterView(std::shared_ptr<UIView> view);

  void ReloadData();
  int NumberOfSections();
  int NumberOfRowsInSection(int section);

  // A cell of the pool with this identifier (prepared for reuse), or null.
  std::shared_ptr<UITableViewCell> DequeueReusableCellWithIdentifier(std::string_view identifier);
  // The cell showing the row, or null when the row is not in view.
  std::shared_ptr<UITableViewCell> CellForRowAtIndexPath(NSIndexPath indexPath);
  std::vector<std::shared_ptr<UITableViewCell>> VisibleCells();
  std::vector<NSIndexPath> IndexPathsForVisibleRows();
  std::optional<NSIndexPath> IndexPathForCell(const UITableViewCell& cell);
  // Content coordinates.
  std::optional<NSIndexPath> IndexPathForRowAtPoint(CGPoint point);
  // Where the row, section, header or footer lies (content coordinates);
  // an empty rectangle for one that does not exist.
  CGRect RectForRowAtIndexPath(NSIndexPath indexPath);
  CGRect RectForSection(int section);
  CGRect RectForHeaderInSection(int section);
  CGRect RectForFooterInSection(int section);
  void ScrollToRowAtIndexPath(NSIndexPath indexPath, UITableViewScrollPosition position, bool animated);

  std::optional<NSIndexPath> IndexPathForSelectedRow() const noexcept { return selected_; }
  // Silent; null deselects. The scroll position brings the row into view.
  void SelectRowAtIndexPath(std::optional<NSIndexPath> indexPath, bool animated, UITableViewScrollPosition position);
  void DeselectRowAtIndexPath(NSIndexPath indexPath, bool animated);

  void BeginUpdates();
  // Throws std::logic_error when the batch does not match the new counts.
  void EndUpdates();
  void InsertRowsAtIndexPaths(const std::vector<NSIndexPath>& paths, UITableViewRowAnimation animation);
  void DeleteRowsAtIndexPaths(const std::vector<NSIndexPath>& paths, UITableViewRowAnimation animation);
  void ReloadRowsAtIndexPaths(const std::vector<NSIndexPath>& paths, UITableViewRowAnimation animation);
  void InsertSections(const std::vector<int>& sections, UITableViewRowAnimation animation);
  void DeleteSections(const std::vector<int>& sections, UITableViewRowAnimation animation);
  void ReloadSections(const std::vector<int>& sections, UITableViewRowAnimation animation);

  // The index strip's titles while it shows (empty otherwise), and what a
  // touch on title `index` does.
  const std::vector<std::string>& VisibleSectionIndexTitles() const noexcept { return shownIndexTitles_; }
  void ScrollToSectionIndex(int index);

  void LayoutSubviews() override;

 protected:
  void TrackingBegan(CGPoint point) override;
  void TrackingCancelled() override;
  void TrackingEndedAsTap(CGPoint point) override;
  void ContentOffsetChanged() override;
  void BoundsSizeChanged(CGSize oldSize) override;

 private:
  struct SectionViews {
    std::shared_ptr<UIView> header;
    std::shared_ptr<UIView> footer;
  };

  void EnsureLoaded();
  // Reads counts, titles, heights and index titles again.
  void RebuildModel();
  CGFloat AutomaticHeight(bool header, const std::optional<std::string>& title) const noexcept;
  // Places the rows, headers, footers, table header and footer and index
  // for the current offset.
  void Tile();
  void TileSectionViews(CGFloat top, CGFloat bottom);
  CGRect RowFrame(NSIndexPath path) const;
  UITableViewCellPlacement PlacementFor(NSIndexPath path) const;
  // The data source's cell for the row, placed and announced
  // (WillDisplayCell); null when the data source is gone.
  std::shared_ptr<UITableViewCell> MakeCell(NSIndexPath path);
  void Recycle(const std::shared_ptr<UITableViewCell>& cell);
  void DropVisibleViews();
  void DropSectionViews();
  void AccessoryTapped(UITableViewCell& cell);
  bool Exists(NSIndexPath path) const noexcept;
  CGRect SectionPartRect(int section, UITableViewLayout::Span (UITableViewLayout::*part)(int) const);
  template <typename Change>
  void Record(Change change);
  void Apply(const UITableViewUpdate& update);

  UITableViewStyle style_;
  std::weak_ptr<UITableViewDataSource> dataSource_;
  std::weak_ptr<UITableViewDelegate> delegate_;
  CGFloat rowHeight_ = 44;
  CGFloat sectionHeaderHeight_;
  CGFloat sectionFooterHeight_;
  int indexMinimumRows_ = 0;
  bool allowsSelection_ = true;
  std::shared_ptr<UIView> tableHeaderView_;
  std::shared_ptr<UIView> tableFooterView_;

  bool loaded_ = false;
  bool tiling_ = false;
  UITableViewLayout layout_;
  std::vector<std::optional<std::string>> headerTitles_;
  std::vector<std::optional<std::string>> footerTitles_;
  std::vector<std::string> indexTitles_;
  std::vector<std::string> shownIndexTitles_;
  std::shared_ptr<UITableViewIndex> indexView_;

  std::map<NSIndexPath, std::shared_ptr<UITableViewCell>> cells_;
  std::map<std::string, std::vector<std::shared_ptr<UITableViewCell>>, std::less<>> pool_;
  std::map<int, SectionViews> sectionViews_;
  std::optional<NSIndexPath> selected_;
  std::optional<NSIndexPath> pressed_;
  int updateDepth_ = 0;
  UITableViewUpdate pending_;
};

}  // namespace UIKit
