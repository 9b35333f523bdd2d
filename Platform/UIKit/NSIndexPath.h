#pragma once
// Stands in for the platform's index path as tables use it: a section and a
// row. A value type; "no index path" is std::optional<NSIndexPath>.

#include <compare>
#include <ostream>

namespace UIKit {

struct NSIndexPath {
  int Section = 0;
  int Row = 0;

  static constexpr NSIndexPath FromRowSection(int row, int section) noexcept { return {section, row}; }
  friend constexpr auto operator<=>(const NSIndexPath&, const NSIndexPath&) noexcept = default;
};

inline std::ostream& operator<<(std::ostream& out, const NSIndexPath& path) {
  return out << '[' << path.Section << ", " << path.Row << ']';
}

}  // namespace UIKit
