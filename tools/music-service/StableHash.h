#pragma once
// The one hash of the service's made-up names: album art keys and colours,
// and the check value of continuation tokens. FNV-1a's steps (xor a byte,
// multiply by the 64-bit FNV prime), started from this service's own value
// rather than FNV's offset basis. Art keys and colours rest on it, so it
// never changes: an art address stays the same picture from run to run.
// Pure function, any thread.

#include <cstdint>
#include <string_view>

namespace LocalService {

inline constexpr std::uint64_t StableHashStart = 1469598103934665603ull;

// Goes on from `hash` (StableHashStart for a fresh one) over `bytes`.
constexpr std::uint64_t StableHash(std::string_view bytes, std::uint64_t hash = StableHashStart) noexcept {
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace LocalService
