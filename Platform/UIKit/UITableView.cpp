/*
 * Runs the table. RebuildModel asks the data source and delegate for counts, titles and heights,
 * and builds layout_, the content size and the index strip from them. Tile keeps one cell per row
 * in the visible bounds, recycles the rest into pool_ by reuse identifier, and places section
 * views, the table header and footer views and the strip. Nothing is read until EnsureLoaded's
 * first load; after that, setting changes reload. Insert, delete and reload calls collect in
 * pending_ and apply when the outermost EndUpdates closes, moving cells, the selection and the
 * pressed row with their rows.
 */
#include "Platform/UIKit/UITableView.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "Platform/Foundation/Contracts.h"
#include "Platform/UIKit/UITableViewIndex.h"
#include "Platform/UIKit/UITableViewSectionTitleView.h"

namespace UIKit {
namespace {

// The header or footer height of an untitled grouped section; it keeps the groups apart.
constexpr CGFloat kGroupedGap = 10;

}  // namespace

UITableView::UITableView(ViewKey key, const CGRect& frame, UITableViewStyle style)
    : UIScrollView(key, frame),
      style_(style),
      sectionHeaderHeight_(style == UITableViewStyle::Grouped ? 40 : 22),
      sectionFooterHeight_(style == UITableViewStyle::Grouped ? 30 : 22),
      indexView_(MakeView<UITableViewIndex>()) {
  SetAlwaysBounceVertical(true);
  SetBackgroundColor(style == UITableViewStyle::Grouped ? UIColor::GroupTableViewBackgroundColor()
                                                        : UIColor::WhiteColor());
  // Hidden until RebuildModel finds index titles for enough rows.
  indexView_->SetHidden(true);
  // A tap on index title n scrolls to the section it names. The destructor clears this handler
  // because it holds this.
  indexView_->SetHandler([this](int index) { ScrollToSectionIndex(index); });
  AddSubview(indexView_);
}

UITableView::~UITableView() {
  indexView_->SetHandler({});
  // Both shown and pooled cells hold an accessory handler that captures this, so each one is
  // cleared.
  for (const auto& [path, cell] : cells_) cell->SetAccessoryTapHandler({});
  for (const auto& [identifier, cells] : pool_) {
    for (const auto& cell : cells) cell->SetAccessoryTapHandler({});
  }
}

void UITableView::SetDataSource(std::weak_ptr<UITableViewDataSource> dataSource) {
  Foundation::AssertMainThread();
  dataSource_ = std::move(dataSource);
  // Before the first load nothing is read, so setting sources early costs no data source calls.
  if (loaded_) ReloadData();
}

void UITableView::SetDelegate(std::weak_ptr<UITableViewDelegate> delegate) {
  Foundation::AssertMainThread();
  delegate_ = std::move(delegate);
  // The same object also gets the scroll view's callbacks, through the base class's own weak
  // pointer.
  UIScrollView::SetDelegate(std::weak_ptr<UIScrollViewDelegate>(delegate_.lock()));
  if (loaded_) ReloadData();
}

void UITableView::SetSource(const std::shared_ptr<UITableViewSource>& source) {
  Foundation::AssertMainThread();
  dataSource_ = source;
  // One object serves as both the data source and the delegate.
  SetDelegate(source);
  if (loaded_) ReloadData();
}

void UITableView::SetRowHeight(CGFloat height) {
  // Negative heights become 0.
  rowHeight_ = std::max<CGFloat>(height, 0);
  if (loaded_) ReloadData();
}

void UITableView::SetSectionHeaderHeight(CGFloat height) {
  sectionHeaderHeight_ = std::max<CGFloat>(height, 0);
  if (loaded_) ReloadData();
}

void UITableView::SetSectionFooterHeight(CGFloat height) {
  sectionFooterHeight_ = std::max<CGFloat>(height, 0);
  if (loaded_) ReloadData();
}

void UITableView::SetSectionIndexMinimumDisplayRowCount(int rows) {
  // Not clamped: a count of 0 or less shows the index whenever titles exist.
  indexMinimumRows_ = rows;
  if (loaded_) ReloadData();
}

void UITableView::SetTableHeaderView(std::shared_ptr<UIView> view) {
  // Removed only if it is still a subview here, so a view moved elsewhere meanwhile stays where it
  // is.
  if (tableHeaderView_ && tableHeaderView_->Superview() == this) tableHeaderView_->RemoveFromSuperview();
  tableHeaderView_ = std::move(view);
  // Placed below the index strip so the strip stays on top.
  if (tableHeaderView_) InsertSubviewBelow(tableHeaderView_, indexView_.get());
  if (loaded_) {
    // The header view's height shifts every row down, so the model is rebuilt before tiling.
    RebuildModel();
    Tile();
  }
}

void UITableView::SetTableFooterView(std::shared_ptr<UIView> view) {
  if (tableFooterView_ && tableFooterView_->Superview() == this) tableFooterView_->RemoveFromSuperview();
  tableFooterView_ = std::move(view);
  if (tableFooterView_) InsertSubviewBelow(tableFooterView_, indexView_.get());
  if (loaded_) {
    // The footer view's height is part of the content size, so the model is rebuilt.
    RebuildModel();
    Tile();
  }
}

void UITableView::EnsureLoaded() {
  // Lazy first load: any query or tiling call that needs the model triggers it.
  if (!loaded_) ReloadData();
}

void UITableView::ReloadData() {
  Foundation::AssertMainThread();
  loaded_ = true;
  // Every cell goes back to the pool, so the data source is asked for all visible cells again.
  DropVisibleViews();
  // Index paths from the old data mean nothing in the new data.
  selected_.reset();
  pressed_.reset();
  RebuildModel();
  // Keep the offset inside the new content.
  const CGPoint offset = ContentOffset();
  const CGFloat maxY = MaximumContentOffset().Y;
  // Shrunk content pulls the offset back: an offset of 900 with a new maximum of 400 becomes 400.
  // This is skipped while dragging or decelerating.
  if (!Dragging() && !Decelerating() && offset.Y > maxY) SetContentOffset({offset.X, maxY});
  Tile();
}

CGFloat UITableView::AutomaticHeight(bool header, const std::optional<std::string>& title) const noexcept {
  // A title gets the set header or footer height. No title gives the grouped gap, or 0 in a plain
  // table, so an untitled plain section takes no room.
  if (title && !title->empty()) return header ? sectionHeaderHeight_ : sectionFooterHeight_;
  return style_ == UITableViewStyle::Grouped ? kGroupedGap : 0;
}

void UITableView::RebuildModel() {
  const std::shared_ptr<UITableViewDataSource> source = DataSource();
  const std::shared_ptr<UITableViewDelegate> delegate = Delegate();
  // Negative counts from the data source count as 0.
  const int count = source ? std::max(source->NumberOfSections(*this), 0) : 0;
  headerTitles_.assign(static_cast<std::size_t>(count), std::nullopt);
  footerTitles_.assign(static_cast<std::size_t>(count), std::nullopt);
  std::vector<UITableViewLayout::Section> sections(static_cast<std::size_t>(count));
  // Until a call of the base body shows it was left out.
  bool ownHeights = delegate && !delegate->heightForRowLeftOut_;
  for (int s = 0; s < count; ++s) {
    const auto i = static_cast<std::size_t>(s);
    UITableViewLayout::Section& section = sections[i];
    section.rows = std::max(source->NumberOfRowsInSection(*this, s), 0);
    headerTitles_[i] = source->TitleForHeaderInSection(*this, s);
    footerTitles_[i] = source->TitleForFooterInSection(*this, s);
    const CGFloat header = delegate ? delegate->HeightForHeaderInSection(*this, s) : UITableViewAutomaticDimension;
    const CGFloat footer = delegate ? delegate->HeightForFooterInSection(*this, s) : UITableViewAutomaticDimension;
    // A negative height means automatic, and AutomaticHeight decides it from the title.
    section.header = header < 0 ? AutomaticHeight(true, headerTitles_[i]) : header;
    section.footer = footer < 0 ? AutomaticHeight(false, footerTitles_[i]) : footer;
    if (!ownHeights) continue;
    section.rowEnds.reserve(static_cast<std::size_t>(section.rows));
    // rowEnds holds running row bottoms within the section: heights 44, 60 and 44 give 44, 104 and
    // 148.
    CGFloat end = 0;
    for (int r = 0; r < section.rows && ownHeights; ++r) {
      const CGFloat height = delegate->HeightForRowAtIndexPath(*this, {s, r});
      // The first answer from the base body ends the loop. Its value is still pushed, but it is
      // cleared just below.
      ownHeights = !delegate->heightForRowLeftOut_;
      end += std::max<CGFloat>(height, 0);
      section.rowEnds.push_back(end);
    }
    if (!ownHeights) {
      // Once any section reaches the base body, every section drops its row ends. No section keeps
      // partial per-row heights, and the layout gets rowHeight_ with empty row ends.
      for (auto& earlier : sections) earlier.rowEnds.clear();
    }
  }
  // Rows start below the table header view.
  const CGFloat top = tableHeaderView_ ? tableHeaderView_->Frame().Height() : 0;
  layout_ = UITableViewLayout(top, rowHeight_, std::move(sections));
  indexTitles_ = source ? source->SectionIndexTitles(*this) : std::vector<std::string>();
  // The index shows only when there are titles and at least indexMinimumRows_ rows in all: 30 rows
  // against a minimum of 50 hide it.
  const bool showIndex = !indexTitles_.empty() && layout_.TotalRows() >= indexMinimumRows_;
  shownIndexTitles_ = showIndex ? indexTitles_ : std::vector<std::string>();
  indexView_->SetTitles(shownIndexTitles_);
  indexView_->SetHidden(!showIndex);
  const CGFloat footerHeight = tableFooterView_ ? tableFooterView_->Frame().Height() : 0;
  // The content width follows the bounds; the height is the sections plus the footer view.
  SetContentSize({Bounds().Width(), layout_.Bottom() + footerHeight});
}

int UITableView::NumberOfSections() {
  EnsureLoaded();
  return layout_.SectionCount();
}

int UITableView::NumberOfRowsInSection(int section) {
  EnsureLoaded();
  // Sections out of range report 0 rows.
  return section >= 0 && section < layout_.SectionCount() ? layout_.Rows(section) : 0;
}

bool UITableView::Exists(NSIndexPath path) const noexcept {
  // Checks against the model from the last rebuild, without loading.
  return path.Section >= 0 && path.Section < layout_.SectionCount() && path.Row >= 0 &&
         path.Row < layout_.Rows(path.Section);
}

std::shared_ptr<UITableViewCell> UITableView::DequeueReusableCellWithIdentifier(std::string_view identifier) {
  Foundation::AssertMainThread();
  const auto it = pool_.find(identifier);
  // An unknown identifier or an empty pool gives null, and the caller then makes a cell.
  if (it == pool_.end() || it->second.empty()) return nullptr;
  // The pool is last in, first out.
  std::shared_ptr<UITableViewCell> cell = std::move(it->second.back());
  it->second.pop_back();
  cell->PrepareForReuse();
  return cell;
}

void UITableView::Recycle(const std::shared_ptr<UITableViewCell>& cell) {
  // A pressed row whose cell leaves stops being pressed.
  if (pressed_ && cells_.contains(*pressed_) && cells_[*pressed_] == cell) pressed_.reset();
  cell->RemoveFromSuperview();
  // Cells without a reuse identifier are not pooled.
  if (!cell->ReuseIdentifier().empty()) pool_[cell->ReuseIdentifier()].push_back(cell);
}

void UITableView::DropVisibleViews() {
  for (const auto& [path, cell] : cells_) Recycle(cell);
  cells_.clear();
  DropSectionViews();
}

void UITableView::DropSectionViews() {
  for (const auto& [section, views] : sectionViews_) {
    for (const auto& view : {views.header, views.footer}) {
      if (view && view->Superview() == this) view->RemoveFromSuperview();
    }
  }
  sectionViews_.clear();
}

CGRect UITableView::RowFrame(NSIndexPath path) const {
  const UITableViewLayout::Span span = layout_.RowSpan(path);
  const bool grouped = style_ == UITableViewStyle::Grouped;
  // The index strip, when shown, takes its width off the right of every row.
  const CGFloat index = shownIndexTitles_.empty() ? 0 : kSectionIndexWidth;
  const CGFloat x = grouped ? kGroupedInset : 0;
  // Grouped rows are inset kGroupedInset at both sides, and the width is clamped at 0 for narrow
  // bounds.
  const CGFloat width = std::max<CGFloat>(Bounds().Width() - index - (grouped ? 2 * kGroupedInset : 0), 0);
  return {x, span.top, width, span.height};
}

UITableViewCellPlacement UITableView::PlacementFor(NSIndexPath path) const {
  if (style_ == UITableViewStyle::Plain) return UITableViewCellPlacement::Plain;
  const int rows = layout_.Rows(path.Section);
  // A one-row section gets both rounded ends.
  if (rows == 1) return UITableViewCellPlacement::GroupedSingle;
  if (path.Row == 0) return UITableViewCellPlacement::GroupedTop;
  if (path.Row == rows - 1) return UITableViewCellPlacement::GroupedBottom;
  return UITableViewCellPlacement::GroupedMiddle;
}

std::shared_ptr<UITableViewCell> UITableView::MakeCell(NSIndexPath path) {
  const std::shared_ptr<UITableViewDataSource> source = DataSource();
  if (!source) return nullptr;  // gone since the last reload: nothing to show
  std::shared_ptr<UITableViewCell> cell = source->CellForRowAtIndexPath(*this, path);
  // A data source must give a cell for every row it counts.
  if (!cell) throw std::logic_error("the table's data source returned no cell for a row");
  cell->SetFrame(RowFrame(path));
  // A reused cell is still laid out for its last row; its new texts (a
  // detail line or none) decide where its labels go.
  cell->SetNeedsLayout();
  cell->SetPlacement(PlacementFor(path));
  // A reused cell may still show its last row's highlight or selection, so both are set again
  // here.
  cell->SetHighlighted(false);
  cell->SetSelected(selected_ == path);
  // The handler captures this; the destructor clears it on every cell.
  cell->SetAccessoryTapHandler([this](UITableViewCell& tapped) { AccessoryTapped(tapped); });
  if (const auto delegate = Delegate()) delegate->WillDisplayCell(*this, *cell, path);
  // Index 0 puts the cell under section views, header and footer views and the index strip.
  InsertSubview(cell, 0);
  return cell;
}

void UITableView::Tile() {
  // Placing cells calls out to the data source, which may scroll.
  if (tiling_) return;
  // The guard resets tiling_ on every exit, including a throw from MakeCell.
  tiling_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{tiling_};
  EnsureLoaded();
  const CGRect b = Bounds();
  // Rows that meet the visible bounds, in content coordinates. The binary_search below relies on
  // this list being sorted.
  const std::vector<NSIndexPath> wanted = layout_.RowsIn(b.MinY(), b.MaxY());
  for (auto it = cells_.begin(); it != cells_.end();) {
    if (std::binary_search(wanted.begin(), wanted.end(), it->first)) {
      ++it;
      continue;
    }
    // Rows that scrolled out give their cells back before new rows are made, so those new rows can
    // dequeue them.
    Recycle(it->second);
    it = cells_.erase(it);
  }
  for (const NSIndexPath& path : wanted) {
    auto it = cells_.find(path);
    if (it == cells_.end()) {
      // With no data source any more, the row stays empty.
      if (auto cell = MakeCell(path)) cells_.emplace(path, std::move(cell));
    } else {
      // Kept cells get their frame and placement again, since the width, the index strip or the
      // row counts may have changed.
      it->second->SetFrame(RowFrame(path));
      it->second->SetPlacement(PlacementFor(path));
    }
  }
  TileSectionViews(b.MinY(), b.MaxY());
  if (tableHeaderView_) {
    // The header view is pinned to the content top at full width and keeps its own height.
    tableHeaderView_->SetFrame({0, 0, b.Width(), tableHeaderView_->Frame().Height()});
  }
  if (tableFooterView_) {
    // The footer view sits right below the last section.
    tableFooterView_->SetFrame({0, layout_.Bottom(), b.Width(), tableFooterView_->Frame().Height()});
  }
  if (!indexView_->Hidden()) {
    // Beside the sections only: while the table header view (a search bar)
    // is in view the strip starts below it, so no title covers it or takes
    // its taps. Content pulled down past its top (a refresh header shown
    // above it) carries the strip down with it at the height it has at the
    // top, instead of squeezing it into what is left below.
    CGFloat top = b.MinY();
    CGFloat bottom = b.MaxY();
    if (tableHeaderView_) {
      const CGFloat restingTop = std::max<CGFloat>(b.MinY(), 0);
      // With a 44-high header: offset 30 gives top max(30, 44) = 44, and offset 100 gives 100.
      // When pulled down to offset -60, top is max(0, 44) = 44 and bottom is 0 + the height, so
      // the strip keeps its length.
      top = std::max(restingTop, tableHeaderView_->Frame().MaxY());
      bottom = restingTop + b.Height();
    }
    indexView_->SetFrame({b.MaxX() - kSectionIndexWidth, top, kSectionIndexWidth, std::max<CGFloat>(bottom - top, 0)});
    // Moved to the end of the subviews so it stays above the cells and section views.
    if (Subviews().back() != indexView_) BringSubviewToFront(indexView_.get());
  }
}

void UITableView::TileSectionViews(CGFloat top, CGFloat bottom) {
  const std::vector<int> wanted = layout_.SectionsIn(top, bottom);
  for (auto it = sectionViews_.begin(); it != sectionViews_.end();) {
    if (std::binary_search(wanted.begin(), wanted.end(), it->first)) {
      ++it;
      continue;
    }
    for (const auto& view : {it->second.header, it->second.footer}) {
      // Views of sections that left the range are removed; a section that comes back asks the
      // delegate for a view again.
      if (view && view->Superview() == this) view->RemoveFromSuperview();
    }
    it = sectionViews_.erase(it);
  }
  const std::shared_ptr<UITableViewDelegate> delegate = Delegate();
  const bool grouped = style_ == UITableViewStyle::Grouped;
  // Section views span the width left of the index strip and start at x 0, even in grouped style.
  const CGFloat width = std::max<CGFloat>(Bounds().Width() - (shownIndexTitles_.empty() ? 0 : kSectionIndexWidth), 0);
  // Floating plain headers stay below the top inset.
  const CGFloat visibleTop = top + ContentInset().Top;
  const auto show = [&](std::shared_ptr<UIView>& slot, bool header, int section) {
    const UITableViewLayout::Span span = header ? layout_.HeaderSpan(section) : layout_.FooterSpan(section);
    // A header or footer with no height gets no view.
    if (span.height <= 0) return;
    if (!slot) {
      // The delegate's view comes first, then a title view for a non-empty title. With neither,
      // the slot stays empty and is asked for again on the next tile.
      slot = delegate ? (header ? delegate->ViewForHeaderInSection(*this, section)
                                : delegate->ViewForFooterInSection(*this, section))
                      : nullptr;
      const auto& title = (header ? headerTitles_ : footerTitles_)[static_cast<std::size_t>(section)];
      if (!slot && title && !title->empty()) slot = MakeView<UITableViewSectionTitleView>(*title, grouped, !header);
      if (!slot) return;
      // Cells fill the bottom of the subviews; section views go just above.
      InsertSubview(slot, cells_.size());
    }
    CGFloat y = span.top;
    if (header && !grouped) {
      const UITableViewLayout::Span whole = layout_.SectionSpan(section);
      const CGFloat lowest = whole.Bottom() - layout_.FooterSpan(section).height - span.height;
      // Plain headers float: they stick at the visible top but stop where they would meet the
      // footer. For a section at 100 to 400 with a 22-high header and footer, lowest = 400 - 22 -
      // 22 = 356. A visible top of 250 gives y = 250, and 380 gives y = 356.
      y = std::max(span.top, std::min(visibleTop, lowest));
    }
    slot->SetFrame({0, y, width, span.height});
  };
  for (int section : wanted) {
    // operator[] makes an entry for a section that just came into view.
    SectionViews& views = sectionViews_[section];
    show(views.header, true, section);
    show(views.footer, false, section);
  }
}

void UITableView::LayoutSubviews() {
  UIScrollView::LayoutSubviews();
  // Every layout pass re-tiles, so changes of bounds place cells.
  Tile();
}

// Each scroll re-tiles.
void UITableView::ContentOffsetChanged() { Tile(); }

void UITableView::BoundsSizeChanged(CGSize oldSize) {
  UIScrollView::BoundsSizeChanged(oldSize);
  if (!loaded_) return;
  // Only the width follows the new size; row heights are kept without asking again.
  SetContentSize({Bounds().Width(), ContentSize().Height});
  Tile();
}

std::shared_ptr<UITableViewCell> UITableView::CellForRowAtIndexPath(NSIndexPath indexPath) {
  Foundation::AssertMainThread();
  // Tiles first, so a row just scrolled into range has its cell; a row out of view gives null.
  Tile();
  const auto it = cells_.find(indexPath);
  return it == cells_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<UITableViewCell>> UITableView::VisibleCells() {
  Tile();
  std::vector<std::shared_ptr<UITableViewCell>> cells;
  cells.reserve(cells_.size());
  for (const auto& [path, cell] : cells_) cells.push_back(cell);
  return cells;
}

std::vector<NSIndexPath> UITableView::IndexPathsForVisibleRows() {
  Tile();
  std::vector<NSIndexPath> paths;
  paths.reserve(cells_.size());
  for (const auto& [path, cell] : cells_) paths.push_back(path);
  return paths;
}

// Only shown cells have paths; a pooled cell gives none.
std::optional<NSIndexPath> UITableView::IndexPathForCell(const UITableViewCell& cell) {
  for (const auto& [path, shown] : cells_) {
    if (shown.get() == &cell) return path;
  }
  return std::nullopt;
}

std::optional<NSIndexPath> UITableView::IndexPathForRowAtPoint(CGPoint point) {
  EnsureLoaded();
  // Uses row geometry only; the point's x is not checked.
  return layout_.RowAt(point.Y);
}

CGRect UITableView::RectForRowAtIndexPath(NSIndexPath indexPath) {
  EnsureLoaded();
  if (!Exists(indexPath)) return {};
  const UITableViewLayout::Span span = layout_.RowSpan(indexPath);
  // Uses the full bounds width, unlike RowFrame's cell frame with its insets and index strip.
  return {0, span.top, Bounds().Width(), span.height};
}

// Shared by the three section rect queries; part picks which span of the layout to use.
CGRect UITableView::SectionPartRect(int section, UITableViewLayout::Span (UITableViewLayout::*part)(int) const) {
  EnsureLoaded();
  if (section < 0 || section >= layout_.SectionCount()) return {};
  const UITableViewLayout::Span span = (layout_.*part)(section);
  return {0, span.top, Bounds().Width(), span.height};
}

CGRect UITableView::RectForSection(int section) { return SectionPartRect(section, &UITableViewLayout::SectionSpan); }

CGRect UITableView::RectForHeaderInSection(int section) {
  return SectionPartRect(section, &UITableViewLayout::HeaderSpan);
}

CGRect UITableView::RectForFooterInSection(int section) {
  return SectionPartRect(section, &UITableViewLayout::FooterSpan);
}

void UITableView::ScrollToRowAtIndexPath(NSIndexPath indexPath, UITableViewScrollPosition position, bool animated) {
  Foundation::AssertMainThread();
  EnsureLoaded();
  if (!Exists(indexPath)) return;
  const CGRect row = RectForRowAtIndexPath(indexPath);
  const CGFloat height = Bounds().Height();
  CGFloat y = ContentOffset().Y;
  switch (position) {
    case UITableViewScrollPosition::None:
      // None scrolls only as far as needed to show the row.
      ScrollRectToVisible(row, animated);
      return;
    case UITableViewScrollPosition::Top: y = row.MinY(); break;
    // A row at 500 to 544 in a 400-high view gives 522 - 200 = 322.
    case UITableViewScrollPosition::Middle: y = row.MidY() - height / 2; break;
    case UITableViewScrollPosition::Bottom: y = row.MaxY() - height; break;
  }
  // Clamped so that scrolling to the first or last rows cannot show space outside the content.
  y = std::clamp(y, MinimumContentOffset().Y, MaximumContentOffset().Y);
  SetContentOffset({ContentOffset().X, y}, animated);
}

void UITableView::ScrollToSectionIndex(int index) {
  EnsureLoaded();
  if (index < 0 || index >= static_cast<int>(shownIndexTitles_.size()) || layout_.SectionCount() == 0) return;
  const std::shared_ptr<UITableViewDataSource> source = DataSource();
  if (!source) return;
  // The data source maps the title to a section, and its answer is clamped into range.
  const int section = std::clamp(
      source->SectionForSectionIndexTitle(*this, shownIndexTitles_[static_cast<std::size_t>(index)], index), 0,
      layout_.SectionCount() - 1);
  const CGFloat y =
      std::clamp(layout_.SectionSpan(section).top, MinimumContentOffset().Y, MaximumContentOffset().Y);
  SetContentOffset({ContentOffset().X, y});
}

void UITableView::SelectRowAtIndexPath(std::optional<NSIndexPath> indexPath, bool animated,
                                       UITableViewScrollPosition position) {
  Foundation::AssertMainThread();
  EnsureLoaded();
  // At most one row is selected. The old one is deselected first, even when the new path is null
  // or invalid, which then just clears the selection.
  if (selected_) DeselectRowAtIndexPath(*selected_, animated);
  if (!indexPath || !Exists(*indexPath)) return;
  selected_ = indexPath;
  // A row out of view is only recorded; MakeCell shows it as selected later.
  if (const auto it = cells_.find(*indexPath); it != cells_.end()) it->second->SetSelected(true, animated);
  if (position != UITableViewScrollPosition::None) ScrollToRowAtIndexPath(*indexPath, position, animated);
}

void UITableView::DeselectRowAtIndexPath(NSIndexPath indexPath, bool animated) {
  Foundation::AssertMainThread();
  if (selected_ != indexPath) return;
  selected_.reset();
  if (const auto it = cells_.find(indexPath); it != cells_.end()) it->second->SetSelected(false, animated);
}

void UITableView::TrackingBegan(CGPoint point) {
  if (!allowsSelection_) return;
  // A press below the last row presses nothing.
  pressed_ = IndexPathForRowAtPoint(point);
  if (!pressed_) return;
  if (const auto it = cells_.find(*pressed_); it != cells_.end()) it->second->SetHighlighted(true);
}

void UITableView::TrackingCancelled() {
  if (!pressed_) return;
  if (const auto it = cells_.find(*pressed_); it != cells_.end()) it->second->SetHighlighted(false);
  pressed_.reset();
}

void UITableView::TrackingEndedAsTap(CGPoint) {
  const std::optional<NSIndexPath> tapped = pressed_;
  // Clears the highlight; the cell shows the selection instead.
  TrackingCancelled();
  if (!tapped || !Exists(*tapped)) return;
  // Holds the table while the delegate calls run.
  const std::shared_ptr<UIView> keep = SharedView();
  const std::shared_ptr<UITableViewDelegate> delegate = Delegate();
  const std::optional<NSIndexPath> previous = selected_;
  // The old row is deselected with a delegate notice, so SelectRowAtIndexPath's own deselect then
  // finds nothing.
  if (previous && previous != tapped) {
    DeselectRowAtIndexPath(*previous, false);
    if (delegate) delegate->DidDeselectRowAtIndexPath(*this, *previous);
  }
  SelectRowAtIndexPath(tapped, false, UITableViewScrollPosition::None);
  if (delegate) delegate->DidSelectRowAtIndexPath(*this, *tapped);
}

void UITableView::AccessoryTapped(UITableViewCell& cell) {
  const std::optional<NSIndexPath> path = IndexPathForCell(cell);
  if (!path) return;
  if (const auto delegate = Delegate()) delegate->AccessoryButtonTappedForRowWithIndexPath(*this, *path);
}

void UITableView::BeginUpdates() {
  Foundation::AssertMainThread();
  // Only the outermost BeginUpdates starts a fresh batch; nested calls add to it.
  if (updateDepth_++ == 0) pending_ = UITableViewUpdate();
}

void UITableView::EndUpdates() {
  Foundation::AssertMainThread();
  // An unmatched EndUpdates is ignored.
  if (updateDepth_ == 0) return;
  if (--updateDepth_ > 0) return;
  // The batch is taken out before Apply, so pending_ is empty even if Validate throws.
  const UITableViewUpdate update = std::exchange(pending_, UITableViewUpdate());
  Apply(update);
}

template <typename Change>
void UITableView::Record(Change change) {
  // Applies a lone change at once, or adds it to a batch that is already open.
  BeginUpdates();
  change(pending_);
  EndUpdates();
}

// The animation kind is not used; the change appears at once.
void UITableView::InsertRowsAtIndexPaths(const std::vector<NSIndexPath>& paths, UITableViewRowAnimation) {
  Foundation::AssertMainThread();
  Record([&](UITableViewUpdate& update) {
    for (const auto& path : paths) update.InsertRow(path);
  });
}

void UITableView::DeleteRowsAtIndexPaths(const std::vector<NSIndexPath>& paths, UITableViewRowAnimation) {
  Foundation::AssertMainThread();
  Record([&](UITableViewUpdate& update) {
    for (const auto& path : paths) update.DeleteRow(path);
  });
}

void UITableView::ReloadRowsAtIndexPaths(const std::vector<NSIndexPath>& paths, UITableViewRowAnimation) {
  Foundation::AssertMainThread();
  Record([&](UITableViewUpdate& update) {
    for (const auto& path : paths) update.ReloadRow(path);
  });
}

void UITableView::InsertSections(const std::vector<int>& sections, UITableViewRowAnimation) {
  Foundation::AssertMainThread();
  Record([&](UITableViewUpdate& update) {
    for (int section : sections) update.InsertSection(section);
  });
}

void UITableView::DeleteSections(const std::vector<int>& sections, UITableViewRowAnimation) {
  Foundation::AssertMainThread();
  Record([&](UITableViewUpdate& update) {
    for (int section : sections) update.DeleteSection(section);
  });
}

void UITableView::ReloadSections(const std::vector<int>& sections, UITableViewRowAnimation) {
  Foundation::AssertMainThread();
  Record([&](UITableViewUpdate& update) {
    for (int section : sections) update.ReloadSection(section);
  });
}

void UITableView::Apply(const UITableViewUpdate& update) {
  // Nothing was shown yet: the first use reads everything anyway.
  if (!loaded_ || update.Empty()) {
    // An empty batch still re-tiles.
    if (loaded_) Tile();
    return;
  }
  const std::shared_ptr<UITableViewDataSource> source = DataSource();
  // Row counts before (from the model) and after (from the data source) let Validate check the
  // batch against both.
  std::vector<int> before(static_cast<std::size_t>(layout_.SectionCount()));
  for (int s = 0; s < layout_.SectionCount(); ++s) before[static_cast<std::size_t>(s)] = layout_.Rows(s);
  const int count = source ? std::max(source->NumberOfSections(*this), 0) : 0;
  std::vector<int> after(static_cast<std::size_t>(count));
  for (int s = 0; s < count; ++s) after[static_cast<std::size_t>(s)] = std::max(source->NumberOfRowsInSection(*this, s), 0);
  update.Validate(before, after);  // throws, leaving the table as it was

  // A finger on a row stays on it wherever the row goes (a reloaded row
  // gets a new cell there, lit below); on a deleted row it presses nothing.
  const std::optional<NSIndexPath> pressed = pressed_ ? update.MapPlace(*pressed_) : std::nullopt;
  pressed_.reset();
  std::map<NSIndexPath, std::shared_ptr<UITableViewCell>> kept;
  for (const auto& [path, cell] : cells_) {
    // A cell follows its row to the row's new path; rows with no mapped path give their cells back
    // to the pool.
    if (const auto moved = update.MapRow(path)) {
      kept.emplace(*moved, cell);
    } else {
      Recycle(cell);
    }
  }
  cells_ = std::move(kept);
  // The selection moves with its row, or clears if the row has no new path.
  if (selected_) selected_ = update.MapRow(*selected_);
  pressed_ = pressed;
  // Section views are all dropped and rebuilt, since sections may have shifted.
  DropSectionViews();
  RebuildModel();
  // Tile makes cells for rows that have none, new and reloaded rows among them.
  Tile();
  // The cell of a still-pressed row is lit again, since MakeCell unlit it.
  if (pressed_) {
    if (const auto it = cells_.find(*pressed_); it != cells_.end()) it->second->SetHighlighted(true);
  }
}

}  // namespace UIKit
