#pragma once
// Where a table's sections, headers, rows and footers lie along its content,
// from the heights the table gathered at its last reload. Sections of
// uniform rows cost O(1) each; sections whose rows have heights of their
// own keep prefix sums. Lookups by position are binary searches. A value
// type; any thread, but the table uses it on the main thread.

#include <optional>
#include <vector>

#include "Platform/UIKit/NSIndexPath.h"
#include "Platform/UIKit/UIGeometry.h"

namespace UIKit {

class UITableViewLayout {
 public:
  struct Section {
    int rows = 0;
    CGFloat header = 0;
    CGFloat footer = 0;
    // The bottom of each row, from the top of the first row; empty when
    // every row has the layout's uniform height.
    std::vector<CGFloat> rowEnds;
  };
  struct Span {
    CGFloat top = 0;
    CGFloat height = 0;
    CGFloat Bottom() const noexcept { return top + height; }
  };

  UITableViewLayout() = default;
  // `top`: where the first section starts (below a table header view).
  UITableViewLayout(CGFloat top, CGFloat rowHeight, std::vector<Section> sections);

  int SectionCount() const noexcept { return static_cast<int>(sections_.size()); }
  int Rows(int section) const { return sections_.at(static_cast<std::size_t>(section)).rows; }
  int TotalRows() const noexcept { return totalRows_; }
  // Header, rows and footer of a section.
  Span SectionSpan(int section) const;
  Span HeaderSpan(int section) const;
  Span FooterSpan(int section) const;
  Span RowSpan(NSIndexPath path) const;
  // The bottom of the last section.
  CGFloat Bottom() const noexcept { return tops_.back(); }

  // The row at content position `y`, or none (a header, a footer, outside).
  std::optional<NSIndexPath> RowAt(CGFloat y) const;
  // The rows that reach into [top, bottom), in order.
  std::vector<NSIndexPath> RowsIn(CGFloat top, CGFloat bottom) const;
  // The sections that reach into [top, bottom), in order.
  std::vector<int> SectionsIn(CGFloat top, CGFloat bottom) const;

 private:
  CGFloat RowsHeight(const Section& section) const noexcept;
  CGFloat RowTopInSection(const Section& section, int row) const noexcept;
  // The first row of `section` whose bottom is below `y` (relative to the
  // first row's top).
  int FirstRowEndingAfter(const Section& section, CGFloat y) const noexcept;
  // The section holding position `y` (clamped to the first and last).
  int SectionAt(CGFloat y) const noexcept;

  CGFloat rowHeight_ = 44;
  std::vector<Section> sections_;
  std::vector<CGFloat> tops_{0};  // tops_[s]: top of section s; tops_.back(): bottom of the last
  int totalRows_ = 0;
};

}  // namespace UIKit
