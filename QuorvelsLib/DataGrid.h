#pragma once
// A grid of described records (Foundation::TypeDescription): a column per
// property of the first record's type, in its order and shaped by the
// DataGrid attributes; a row per record; a header row of column titles and
// a header column of row numbers (1..n), all in a ScrollViewWithHeader with
// zooming.
//
// Geometry: rows are RowHeight (20) tall, row i at y = i x 20; cells start
// at x = 5 with 5 between them, so a row's right edge is 5 + the sum of
// (width + 5); a fixed column is 100 wide, a content-sized one 10 per
// character (code point) of its longest text; the header column is 30 wide.
// A none value shows as the empty text.
//
// Setting ItemsSource, Columns or AutoGenerateColumns rebuilds the grid;
// with AutoGenerateColumns on (as made) the columns are generated again
// from the first record, so turn it off before setting Columns of your
// own. Items that are none or empty leave the grid as it was. Each rebuild
// makes a new View: place it again. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "Platform/Foundation/TypeDescription.h"
#include "QuorvelsLib/ScrollViewWithHeader.h"
#include "QuorvelsLib/UIDataGridColumn.h"
#include "QuorvelsLib/UIDataGridRow.h"

namespace QuorvelsLib {

class DataGrid {
 public:
  static constexpr float kCellSpacing = 5;
  static constexpr float kFixedColumnWidth = 100;
  static constexpr float kWidthPerCharacter = 10;

  explicit DataGrid(const UIKit::CGRect& frame);

  const std::vector<Foundation::AnyValue>& ItemsSource() const noexcept { return items_; }
  // Records of one described type; a type without a description does not
  // compile.
  template <class Record>
  void SetItemsSource(const std::vector<Record>& records) {
    std::vector<Foundation::AnyValue> items;
    items.reserve(records.size());
    for (const Record& record : records) items.push_back(Foundation::AnyValue::Of(record));
    SetItemsSource(std::move(items));
  }
  void SetItemsSource(std::vector<Foundation::AnyValue> items);

  const std::vector<UIDataGridColumn>& Columns() const noexcept { return columns_; }
  void SetColumns(std::vector<UIDataGridColumn> columns);
  bool AutoGenerateColumns() const noexcept { return autoGenerateColumns_; }
  void SetAutoGenerateColumns(bool generate);
  // Kept for callers; the grid does not read it.
  bool ReadOnly() const noexcept { return readOnly_; }
  void SetReadOnly(bool readOnly) noexcept { readOnly_ = readOnly; }

  const std::vector<UIDataGridRow>& Rows() const noexcept { return rows_; }
  void SetRows(std::vector<UIDataGridRow> rows) { rows_ = std::move(rows); }
  const UIDataGridRow& HeaderRow() const noexcept { return headerRow_; }
  float RowHeight() const noexcept { return rowHeight_; }
  float HeaderColumnWidth() const noexcept { return headerColumnWidth_; }
  const UIKit::CGRect& Frame() const noexcept { return frame_; }
  // The grid's view, new after every rebuild.
  const std::shared_ptr<ScrollViewWithHeader>& View() const noexcept { return view_; }

  void Reload();

 private:
  void GenerateColumns();
  // The column for a property; none when the property is left out.
  std::optional<UIDataGridColumn> MakeColumn(const Foundation::PropertyDescription& property) const;
  UIDataGridRow BuildRow(const Foundation::AnyValue& record, std::int32_t index);
  float ColumnContentWidth(const std::string& propertyName) const;

  std::vector<Foundation::AnyValue> items_;
  std::shared_ptr<ScrollViewWithHeader> view_;
  std::vector<UIDataGridColumn> columns_;
  std::vector<UIDataGridRow> rows_;
  UIDataGridRow headerRow_;
  std::shared_ptr<UIKit::UIView> headerRowView_;
  std::shared_ptr<UIKit::UIView> contentView_;
  std::shared_ptr<UIKit::UIView> headerColumnView_;
  float rowHeight_ = 20;
  float headerColumnWidth_ = 30;
  UIKit::CGRect frame_;
  bool readOnly_ = false;
  bool autoGenerateColumns_ = false;
};

}  // namespace QuorvelsLib
