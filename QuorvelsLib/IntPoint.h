#pragma once
// A point of two 32-bit integers, for the geometry helpers.

#include <cstdint>

namespace QuorvelsLib {

struct IntPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  friend constexpr bool operator==(const IntPoint&, const IntPoint&) noexcept = default;
};

}  // namespace QuorvelsLib
