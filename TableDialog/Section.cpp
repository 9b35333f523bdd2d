/*
 * Keeps a section's row list and mirrors each change into the table while ShownIn finds the
 * section showing. Rows are adopted on the way in and released on the way out, then the matching
 * index paths, built by RowPaths, are inserted or deleted. Collapsing works apart from ShownIn,
 * using the table and position last stored by RecordTableView or GetCell, since a collapsed
 * section never counts as shown. Clear and Dispose dispose rows rather than just dropping them,
 * and Dispose leaves the root before clearing.
 */
#include "TableDialog/Section.h"

#include <algorithm>

#include "TableDialog/RootElement.h"
#include "TableDialog/UIViewElement.h"

namespace TableDialog {

using UIKit::NSIndexPath;
using UIKit::UITableViewRowAnimation;

namespace {

// Text of the placeholder cell that GetCell answers, since a section is an Element but never a
// real row.
constexpr std::string_view kSectionCellText = "A section is not a row";

// Paths for rows start to start+count-1 of one section: RowPaths(2, 3, 2) gives (2,3) and (2,4),
// and a count of 0 gives an empty list.
std::vector<NSIndexPath> RowPaths(int section, int start, int count) {
  std::vector<NSIndexPath> paths;
  paths.reserve(static_cast<std::size_t>(count));
  for (int row = start; row < start + count; ++row) paths.push_back({section, row});
  return paths;
}

// Bytes of the UTF-8 character that starts `text` (at least 1).
std::size_t FirstCharacterLength(std::string_view text) {
  // Reads the UTF-8 lead byte: 0xF0 and above starts a 4-byte sequence, 0xE0 a 3-byte one, 0xC0 a
  // 2-byte one, anything else counts as 1. The min keeps a sequence cut off at the end of the text
  // in bounds; the only caller never passes empty text.
  const auto lead = static_cast<unsigned char>(text.front());
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return std::min(length, text.size());
}

}  // namespace

Section::Section(std::optional<std::string> caption, std::string footer)
    : Element(std::move(caption)), footer_(std::move(footer)) {}

Section::Section(std::shared_ptr<UIKit::UIView> headerView) : header_(std::move(headerView)) {}

Section::Section(std::shared_ptr<UIKit::UIView> headerView, std::shared_ptr<UIKit::UIView> footerView)
    : header_(std::move(headerView)), footer_(std::move(footerView)) {}

// Four checks in turn: a RootElement parent, not collapsed, a live table, and a place in the
// root's current list. During a search that list holds filtered copies, so the original section
// answers null and its edits wait for the next reload.
std::optional<Section::Shown> Section::ShownIn() const {
  const auto root = std::dynamic_pointer_cast<RootElement>(Parent());
  if (!root || collapsed_) return std::nullopt;
  auto table = root->TableView();
  if (!table) return std::nullopt;
  const int position = root->IndexOf(this);
  if (position < 0) return std::nullopt;
  return Shown{std::move(table), position};
}

void Section::Adopt(const std::shared_ptr<Element>& element) {
  // shared_from_this needs this section to be held by a shared_ptr already; the parent link is set
  // before the row enters the list.
  element->parent_ = std::static_pointer_cast<Section>(shared_from_this());
}

void Section::Release(const std::shared_ptr<Element>& element) {
  // Clears only a parent that is this section, and only when no other position still holds the
  // row, so removing one of two copies keeps the link.
  if (element->Parent().get() != this) return;
  if (std::find(elements_.begin(), elements_.end(), element) == elements_.end()) element->parent_.reset();
}

void Section::Add(std::shared_ptr<Element> element) {
  if (!element) return;
  Adopt(element);
  elements_.push_back(std::move(element));
  // The row is already appended, so Count()-1 is its row: a section at position 1 now holding 4
  // rows sends path (1,3).
  if (const auto shown = ShownIn()) {
    shown->table->InsertRowsAtIndexPaths(RowPaths(shown->section, Count() - 1, 1), UITableViewRowAnimation::None);
  }
}

int Section::AddAll(const ElementList& elements) {
  // Counts only non-null rows; each goes through Add, so a shown section inserts them one row at a
  // time.
  int added = 0;
  for (const auto& element : elements) {
    if (!element) continue;
    Add(element);
    ++added;
  }
  return added;
}

void Section::AddView(std::shared_ptr<UIKit::UIView> view) {
  Add(std::make_shared<UIViewElement>(std::nullopt, std::move(view), false));
}

void Section::AddViews(const std::vector<std::shared_ptr<UIKit::UIView>>& views) {
  for (const auto& view : views) AddView(view);
}

int Section::Insert(int index, UITableViewRowAnimation animation, const ElementList& elements) {
  // Index Count() appends: with 3 rows, 3 is accepted and 4 is ignored.
  if (index < 0 || index > Count()) return 0;
  int inserted = 0;
  for (const auto& element : elements) {
    if (!element) continue;
    Adopt(element);
    // Offsetting by inserted keeps the given order: inserting [x, y] at 1 into [a, b] gives [a, x,
    // y, b].
    elements_.insert(elements_.begin() + index + inserted, element);
    ++inserted;
  }
  if (inserted == 0) return 0;
  if (const auto shown = ShownIn()) {
    // Animation None reloads the whole table instead of inserting rows, so the two-argument Insert
    // never animates.
    if (animation == UITableViewRowAnimation::None) {
      shown->table->ReloadData();
    } else {
      shown->table->InsertRowsAtIndexPaths(RowPaths(shown->section, index, inserted), animation);
    }
  }
  return inserted;
}

void Section::Remove(const std::shared_ptr<Element>& element) {
  if (!element) return;
  // Searching from the back finds the last copy: in [a, b, a] the match is the first reverse
  // position, and rend minus it minus 1 gives index 2.
  const auto found = std::find(elements_.rbegin(), elements_.rend(), element);
  if (found == elements_.rend()) return;
  RemoveRange(static_cast<int>(elements_.rend() - found) - 1, 1);
}

void Section::Remove(int index) { RemoveRange(index, 1); }

void Section::RemoveRange(int start, int count, UITableViewRowAnimation animation) {
  // An overlong count is clamped: with 5 rows, RemoveRange(3, 10) removes rows 3 and 4 and deletes
  // two paths.
  if (start < 0 || start >= Count() || count <= 0) return;
  count = std::min(count, Count() - start);
  const auto first = elements_.begin() + start;
  // The rows are copied out and erased before Release runs, so Release sees the list without them
  // and keeps the parent of a row still held elsewhere.
  const ElementList removed(first, first + count);
  elements_.erase(first, first + count);
  for (const auto& element : removed) Release(element);
  if (const auto shown = ShownIn()) shown->table->DeleteRowsAtIndexPaths(RowPaths(shown->section, start, count), animation);
}

void Section::Clear() {
  ElementList old;
  // Swapping first leaves the list empty while each row is disposed.
  old.swap(elements_);
  for (const auto& element : old) {
    if (element->Parent().get() == this) element->parent_.reset();
    element->Dispose();
  }
  const auto root = std::dynamic_pointer_cast<RootElement>(Parent());
  // Unlike the other edits, this reloads whenever the root has a table, even when the section is
  // collapsed or swapped out by a search.
  if (const auto table = root ? root->TableView() : nullptr) table->ReloadData();
}

void Section::SetCollapsed(bool collapsed) {
  if (collapsed == collapsed_) return;
  collapsed_ = collapsed;
  // The rows leave or come back in the table that last asked for this
  // section's header, at the position it asked for; a section no table has
  // shown yet only changes its flag.
  const auto table = TableView();
  // Without a recorded table or any rows there is nothing to animate; collapsed_ is already set
  // either way.
  if (!table || elements_.empty()) return;
  const auto paths = RowPaths(sectionIndex_, 0, Count());
  table->BeginUpdates();
  if (collapsed) {
    table->DeleteRowsAtIndexPaths(paths, UITableViewRowAnimation::Middle);
  } else {
    table->InsertRowsAtIndexPaths(paths, UITableViewRowAnimation::Top);
  }
  table->EndUpdates();
}

std::string Section::IndexTitle() const {
  if (indexTitle_) return *indexTitle_;
  const auto& caption = Caption();
  if (!caption || caption->empty()) return {};
  // Cached in the mutable indexTitle_, so later reads answer this first result. For the caption
  // "Émile" the lead byte 0xC3 gives 2 bytes, so the title is "É".
  indexTitle_ = caption->substr(0, FirstCharacterLength(*caption));
  return *indexTitle_;
}

std::shared_ptr<UIKit::UIView> Section::HeaderView() const {
  const auto* view = std::get_if<std::shared_ptr<UIKit::UIView>>(&header_);
  return view ? *view : nullptr;
}

std::shared_ptr<UIKit::UIView> Section::FooterView() const {
  const auto* view = std::get_if<std::shared_ptr<UIKit::UIView>>(&footer_);
  return view ? *view : nullptr;
}

std::optional<std::string> Section::FooterText() const {
  const auto* text = std::get_if<std::string>(&footer_);
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

void Section::RecordTableView(const std::shared_ptr<UIKit::UITableView>& tableView, int sectionIndex) {
  tableView_ = tableView;
  sectionIndex_ = sectionIndex;
}

void Section::ReclaimElements() {
  for (const auto& element : elements_) Adopt(element);
}

std::shared_ptr<UIKit::UITableViewCell> Section::GetCell(DialogViewController&, UIKit::UITableView& tableView) {
  // Records only the table, not a position, so SetCollapsed keeps using the last stored
  // sectionIndex_.
  tableView_ = std::static_pointer_cast<UIKit::UITableView>(tableView.SharedView());
  auto cell = UIKit::MakeView<UIKit::UITableViewCell>(UIKit::UITableViewCellStyle::Default, std::string());
  cell->TextLabel()->SetText(std::string(kSectionCellText));
  return cell;
}

void Section::Dispose() {
  // Leaving the root first makes Clear find no root and skip the table reload; shrink_to_fit then
  // frees the emptied list's storage.
  parent_.reset();
  Clear();
  elements_.shrink_to_fit();
  Element::Dispose();
}

}  // namespace TableDialog
