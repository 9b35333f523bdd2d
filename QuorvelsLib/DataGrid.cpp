/*
 * Turns a list of described records into the grid's views. Each setter stores its input and calls
 * Reload. Reload regenerates the columns when auto-generation is on and builds one row of cell
 * views per record, filling the header row while building the first. It then sizes the content
 * from the rows' far edges and makes new header and content views inside a new scroll view.
 * MakeColumn sets column widths, either fixed or from ColumnContentWidth, and BuildRow lays cells
 * out left to right from them.
 */
#include "QuorvelsLib/DataGrid.h"

#include <algorithm>
#include <string>

#include "Platform/Foundation/Contracts.h"
#include "Platform/UIKit/Utf8Text.h"
#include "QuorvelsLib/DataGridAttributes.h"
#include "QuorvelsLib/Util.h"

namespace QuorvelsLib {

DataGrid::DataGrid(const UIKit::CGRect& frame)
    : headerRowView_(UIKit::MakeView<UIKit::UIView>()),
      contentView_(UIKit::MakeView<UIKit::UIView>()),
      headerColumnView_(UIKit::MakeView<UIKit::UIView>()),
      frame_(frame) {
  // Turns auto-generation on; this Reload returns at once, as there are no items yet.
  SetAutoGenerateColumns(true);
  // A first scroll view over the empty views, so View is not null before any items are set.
  view_ = UIKit::MakeView<ScrollViewWithHeader>(frame_, contentView_, headerRowView_, true);
}

void DataGrid::SetItemsSource(std::vector<Foundation::AnyValue> items) {
  Foundation::AssertMainThread();
  items_ = std::move(items);
  Reload();
}

void DataGrid::SetColumns(std::vector<UIDataGridColumn> columns) {
  Foundation::AssertMainThread();
  columns_ = std::move(columns);
  Reload();
}

void DataGrid::SetAutoGenerateColumns(bool generate) {
  autoGenerateColumns_ = generate;
  Reload();
}

void DataGrid::Reload() {
  Foundation::AssertMainThread();
  // With no items, the columns, rows and current view all stay as they were.
  if (items_.empty()) return;
  // Replaces any columns given through SetColumns with those of the first record's type.
  if (autoGenerateColumns_) GenerateColumns();
  std::vector<UIDataGridRow> rows;
  rows.reserve(items_.size());
  // Rows are built in index order, so row 0 resets and fills the header row before the rest.
  for (std::size_t i = 0; i < items_.size(); ++i) rows.push_back(BuildRow(items_[i], static_cast<std::int32_t>(i)));
  rows_ = std::move(rows);

  // The content is as wide as the widest row and as tall as the lowest; three rows under columns
  // 100 and 40 give 155 by 60.
  float contentWidth = 0;
  float contentHeight = 0;
  for (const auto& row : rows_) {
    contentWidth = std::max(contentWidth, row.Right);
    contentHeight = std::max(contentHeight, row.Bottom);
  }
  // New views on each rebuild, so cells from an earlier rebuild are not kept.
  headerRowView_ = UIKit::MakeView<UIKit::UIView>(UIKit::CGRect{0, 0, contentWidth, rowHeight_});
  headerColumnView_ = UIKit::MakeView<UIKit::UIView>(UIKit::CGRect{0, 0, headerColumnWidth_, contentHeight});
  contentView_ = UIKit::MakeView<UIKit::UIView>(UIKit::CGRect{0, 0, contentWidth, contentHeight});
  for (const auto& cell : headerRow_.Cells) headerRowView_->AddSubview(cell);
  for (const auto& row : rows_) {
    auto number =
        UIKit::MakeView<UIKit::UILabel>(UIKit::CGRect{0, row.RowIndex * rowHeight_, headerColumnWidth_, rowHeight_});
    number->SetText(std::to_string(row.RowIndex + 1));
    headerColumnView_->AddSubview(number);
    for (const auto& cell : row.Cells) contentView_->AddSubview(cell);
  }
  view_ = UIKit::MakeView<ScrollViewWithHeader>(frame_, contentView_, headerRowView_, headerColumnView_, true);
}

void DataGrid::GenerateColumns() {
  columns_.clear();
  // Only the first record's type is read; without a type description no column is made.
  const Foundation::TypeInfo* type = items_.front().Type();
  if (!type) return;
  const auto& properties = type->Properties();
  for (std::size_t i = 0; i < properties.size(); ++i) {
    if (auto column = MakeColumn(properties[i])) {
      // Index keeps the property's position among all properties, so hidden properties leave gaps.
      column->Index = static_cast<std::int32_t>(i);
      columns_.push_back(std::move(*column));
    }
  }
}

std::optional<UIDataGridColumn> DataGrid::MakeColumn(const Foundation::PropertyDescription& property) const {
  const auto& attributes = property.Attributes;
  const auto* visible = attributes.Find<DataGridVisibleAttribute>();
  // A property marked not visible gets no column; one without the attribute is shown.
  if (visible && !visible->Value) return std::nullopt;
  UIDataGridColumn column;
  const auto* mode = attributes.Find<DataGridWidthModeAttribute>();
  column.WidthMode = mode ? mode->Value : DataGridWidthModeAttribute::Fixed;
  const bool fixed = column.WidthMode == DataGridWidthModeAttribute::Fixed;
  // A Fixed column ignores the data; any other mode sizes to this property's longest text.
  column.Width = fixed ? kFixedColumnWidth : ColumnContentWidth(property.Name);
  const auto* header = attributes.Find<DataGridHeaderAttribute>();
  column.HeaderText = header ? header->Value : property.Name;
  column.PropertyName = property.Name;
  return column;
}

UIDataGridRow DataGrid::BuildRow(const Foundation::AnyValue& record, std::int32_t index) {
  UIDataGridRow row(index);
  const float y = static_cast<float>(index) * rowHeight_;
  float x = kCellSpacing;
  if (index == 0) headerRow_ = UIDataGridRow();
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const UIDataGridColumn& column = columns_[c];
    const UIKit::CGRect frame{x, y, column.Width, rowHeight_};
    const auto columnIndex = static_cast<std::int32_t>(c);
    auto cell = UIKit::MakeView<UIDataGridCell>(frame, columnIndex, index);
    cell->SetText(Util::GetPropertyText(record, column.PropertyName));
    row.Cells.push_back(std::move(cell));
    if (index == 0) {
      auto header = UIKit::MakeView<UIDataGridCell>(frame, columnIndex, index);
      header->SetText(column.HeaderText);
      headerRow_.Cells.push_back(std::move(header));
    }
    // Steps past the cell and one gap: with widths 100 and 40, cells start at 5 and 110, and the
    // row ends at x = 155.
    x += column.Width + kCellSpacing;
  }
  // The bottom is the next row's top; for example, row 2 spans 40 to 60.
  row.Bottom = static_cast<float>(index + 1) * rowHeight_;
  row.Right = x;
  return row;
}

float DataGrid::ColumnContentWidth(const std::string& propertyName) const {
  std::size_t longest = 0;
  for (const auto& record : items_) {
    // Counts characters with UIKit::CharacterCount over every record; a longest text of 7 gives a
    // width of 70.
    longest = std::max(longest, UIKit::CharacterCount(Util::GetPropertyText(record, propertyName)));
  }
  return kWidthPerCharacter * static_cast<float>(longest);
}

}  // namespace QuorvelsLib
