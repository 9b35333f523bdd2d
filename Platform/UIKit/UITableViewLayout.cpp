#include "Platform/UIKit/UITableViewLayout.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

UITableViewLayout::UITableViewLayout(CGFloat top, CGFloat rowHeight, std::vector<Section> sections)
    : rowHeight_(rowHeight), sections_(std::move(sections)) {
  // `tops_` begins at `top` and gains one entry per section, ending with count + 1 entries. With
  // top 0 and row height 44, a section of 2 uniform rows with a header of 22, followed by a
  // section with `rowEnds` {30} and a footer of 10, gives tops 0, 110, 150.
  tops_.assign(1, top);
  tops_.reserve(sections_.size() + 1);
  for (const Section& s : sections_) {
    tops_.push_back(tops_.back() + s.header + RowsHeight(s) + s.footer);
    totalRows_ += s.rows;
  }
}

CGFloat UITableViewLayout::RowsHeight(const Section& s) const noexcept {
  // When `rowEnds` is non-empty, it is read by row index and must hold one end per row; its last
  // entry is the rows' total height.
  if (!s.rowEnds.empty()) return s.rowEnds.back();
  return static_cast<CGFloat>(s.rows) * rowHeight_;
}

CGFloat UITableViewLayout::RowTopInSection(const Section& s, int row) const noexcept {
  // Row 0 starts at 0; every other row starts where the row before it ends.
  if (!s.rowEnds.empty()) return row == 0 ? 0 : s.rowEnds[static_cast<std::size_t>(row) - 1];
  return static_cast<CGFloat>(row) * rowHeight_;
}

UITableViewLayout::Span UITableViewLayout::SectionSpan(int section) const {
  const auto s = static_cast<std::size_t>(section);
  // `.at` throws std::out_of_range for a section outside [0, SectionCount()).
  return {tops_.at(s), tops_.at(s + 1) - tops_.at(s)};
}

UITableViewLayout::Span UITableViewLayout::HeaderSpan(int section) const {
  return {SectionSpan(section).top, sections_.at(static_cast<std::size_t>(section)).header};
}

UITableViewLayout::Span UITableViewLayout::FooterSpan(int section) const {
  const Span whole = SectionSpan(section);
  const CGFloat footer = sections_.at(static_cast<std::size_t>(section)).footer;
  return {whole.Bottom() - footer, footer};
}

UITableViewLayout::Span UITableViewLayout::RowSpan(NSIndexPath path) const {
  const Section& s = sections_.at(static_cast<std::size_t>(path.Section));
  const CGFloat first = tops_[static_cast<std::size_t>(path.Section)] + s.header;
  const CGFloat top = RowTopInSection(s, path.Row);
  // In the example above, row 1 of section 0 gives {22 + 44, 44} = {66, 44}, and row 0 of section
  // 1 gives {110, 30}.
  const CGFloat height = s.rowEnds.empty() ? rowHeight_ : s.rowEnds.at(static_cast<std::size_t>(path.Row)) - top;
  return {first + top, height};
}

int UITableViewLayout::SectionAt(CGFloat y) const noexcept {
  if (sections_.empty()) return 0;
  // The last section whose top is at or above y.
  const auto it = std::upper_bound(tops_.begin(), tops_.end() - 1, y);
  const auto index = static_cast<int>(it - tops_.begin()) - 1;
  return std::clamp(index, 0, SectionCount() - 1);
}

int UITableViewLayout::FirstRowEndingAfter(const Section& s, CGFloat y) const noexcept {
  // A position above the first row maps to row 0.
  if (y < 0) return 0;
  if (!s.rowEnds.empty()) {
    // upper_bound finds the first end strictly greater than y. With ends {30, 70}, y = 30 gives
    // row 1, so a row's bottom edge belongs to the next row.
    return static_cast<int>(std::upper_bound(s.rowEnds.begin(), s.rowEnds.end(), y) - s.rowEnds.begin());
  }
  // With no positive row height, no row ends after y.
  if (rowHeight_ <= 0) return s.rows;
  // For example, y = 50 with a height of 44 gives row 1; the result is capped at `rows`, which
  // means none.
  return std::min(static_cast<int>(std::floor(y / rowHeight_)), s.rows);
}

std::optional<NSIndexPath> UITableViewLayout::RowAt(CGFloat y) const {
  // Only [first top, bottom) can hold a row.
  if (sections_.empty() || y < tops_.front() || y >= tops_.back()) return std::nullopt;
  const int section = SectionAt(y);
  const Section& s = sections_[static_cast<std::size_t>(section)];
  const CGFloat local = y - tops_[static_cast<std::size_t>(section)] - s.header;
  // A negative `local` lies in the header, and one at or past the rows' height lies in the footer.
  if (local < 0 || local >= RowsHeight(s)) return std::nullopt;
  const int row = FirstRowEndingAfter(s, local);
  if (row >= s.rows) return std::nullopt;
  return NSIndexPath{section, row};
}

std::vector<NSIndexPath> UITableViewLayout::RowsIn(CGFloat top, CGFloat bottom) const {
  std::vector<NSIndexPath> rows;
  for (int section : SectionsIn(top, bottom)) {
    const Section& s = sections_[static_cast<std::size_t>(section)];
    const CGFloat first = tops_[static_cast<std::size_t>(section)] + s.header;
    // A window starting above this section's rows gives a negative offset, so the loop starts at
    // row 0. It stops at the first row whose top reaches `bottom`.
    for (int row = FirstRowEndingAfter(s, top - first); row < s.rows; ++row) {
      if (first + RowTopInSection(s, row) >= bottom) break;
      rows.push_back({section, row});
    }
  }
  return rows;
}

std::vector<int> UITableViewLayout::SectionsIn(CGFloat top, CGFloat bottom) const {
  std::vector<int> found;
  // A window that misses the content finds no sections.
  if (sections_.empty() || bottom <= tops_.front() || top >= tops_.back()) return found;
  for (int section = SectionAt(top); section < SectionCount(); ++section) {
    const Span span = SectionSpan(section);
    if (span.top >= bottom) break;
    // A zero-height section has no bottom past `top`, so it counts only when its top lies inside
    // [top, bottom).
    if (span.Bottom() > top || (span.height == 0 && span.top >= top)) found.push_back(section);
  }
  return found;
}

}  // namespace UIKit
