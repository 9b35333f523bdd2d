#pragma once
// A size of two 32-bit integers, for the geometry helpers.

#include <cstdint>

namespace QuorvelsLib {

struct IntSize {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  friend constexpr bool operator==(const IntSize&, const IntSize&) noexcept = default;
};

}  // namespace QuorvelsLib
