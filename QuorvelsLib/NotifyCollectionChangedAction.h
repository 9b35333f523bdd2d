#pragma once
// What kind of change a collection-changed notification reports.

#include <cstdint>

namespace QuorvelsLib {

enum class NotifyCollectionChangedAction : std::int32_t {
  Add = 0,
  Remove = 1,
  Replace = 2,
  Move = 3,
  Reset = 4,  // the whole content changed (a clear)
};

}  // namespace QuorvelsLib
