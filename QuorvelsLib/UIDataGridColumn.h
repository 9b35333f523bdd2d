#pragma once
// One column of a DataGrid: the property it shows, its header text and its
// width. Index is the property's position in the record's description
// (properties left out of the grid keep their positions counted).

#include <cstdint>
#include <string>


namespace QuorvelsLib {

struct UIDataGridColumn {
  std::string HeaderText;
  std::string PropertyName;
  float Width = 100;
  // Kept for callers; the grid does not read it.
  bool Sortable = true;
  std::int32_t Index = 0;
  std::int32_t WidthMode = 0;  // set from the DataGridWidthModeAttribute attribute when generated
};

}  // namespace QuorvelsLib
