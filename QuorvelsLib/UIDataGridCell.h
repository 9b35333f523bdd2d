#pragma once
// One cell of a DataGrid: a label that knows its column and row.

#include <cstdint>

#include "Platform/UIKit/UILabel.h"

namespace QuorvelsLib {

class UIDataGridCell : public UIKit::UILabel {
 public:
  UIDataGridCell(UIKit::ViewKey key, const UIKit::CGRect& frame, std::int32_t columnIndex, std::int32_t rowIndex)
      : UILabel(key, frame), columnIndex_(columnIndex), rowIndex_(rowIndex) {}

  std::int32_t ColumnIndex() const noexcept { return columnIndex_; }
  std::int32_t RowIndex() const noexcept { return rowIndex_; }

 private:
  std::int32_t columnIndex_;
  std::int32_t rowIndex_;
};

}  // namespace QuorvelsLib
