#pragma once
// The attributes a record type may put on a property in its description
// (Foundation::TypeDescription) to shape its column in a DataGrid:
//
//   type.Property("Secret", &Row::Secret, Foundation::AttributeBag(DataGridVisibleAttribute{false}))
//       .Property("Name", &Row::Name,
//                 Foundation::AttributeBag(DataGridHeaderAttribute{"Full name"}, DataGridWidthModeAttribute{2}));

#include <cstdint>
#include <string>

namespace QuorvelsLib {

// False leaves the property out of the grid.
struct DataGridVisibleAttribute {
  bool Value = true;
};

// The column's header text (without it: the property's name).
struct DataGridHeaderAttribute {
  std::string Value;
};

// 1 (also without the attribute) keeps the fixed width of 100; any other
// value sizes the column to its longest text.
struct DataGridWidthModeAttribute {
  static constexpr std::int32_t Fixed = 1;
  static constexpr std::int32_t Content = 2;
  std::int32_t Value = Fixed;
};

// An option value kept with the column's property; the grid does not use it.
struct DataGridOptionAttribute {
  std::int32_t Value = 0;
};

}  // namespace QuorvelsLib
