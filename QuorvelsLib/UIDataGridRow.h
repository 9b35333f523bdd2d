#pragma once
// One row of a DataGrid: its cells, left to right, and the edges they
// reach (both 0 until cells are built).

#include <cstdint>
#include <memory>
#include <vector>

#include "QuorvelsLib/UIDataGridCell.h"

namespace QuorvelsLib {

struct UIDataGridRow {
  explicit UIDataGridRow(std::int32_t rowIndex = 0) : RowIndex(rowIndex) {}

  std::vector<std::shared_ptr<UIDataGridCell>> Cells;
  std::int32_t RowIndex = 0;
  float Bottom = 0;
  float Right = 0;
};

}  // namespace QuorvelsLib
