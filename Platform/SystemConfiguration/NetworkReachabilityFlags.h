#pragma once
// Stands in for the platform's network reachability flags: what is known about
// reaching a host or address right now. Bit values are the platform's.

#include <cstdint>

namespace SystemConfiguration {

enum class NetworkReachabilityFlags : std::uint32_t {
  None = 0,
  TransientConnection = 1u << 0,
  Reachable = 1u << 1,
  ConnectionRequired = 1u << 2,
  IsLocalAddress = 1u << 16,
  IsDirect = 1u << 17,
  IsWWAN = 1u << 18,
};

constexpr NetworkReachabilityFlags operator|(NetworkReachabilityFlags a, NetworkReachabilityFlags b) noexcept {
  return static_cast<NetworkReachabilityFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

constexpr NetworkReachabilityFlags& operator|=(NetworkReachabilityFlags& a, NetworkReachabilityFlags b) noexcept {
  return a = a | b;
}

// Whether every bit of `wanted` is set in `flags`.
constexpr bool HasFlags(NetworkReachabilityFlags flags, NetworkReachabilityFlags wanted) noexcept {
  return (static_cast<std::uint32_t>(flags) & static_cast<std::uint32_t>(wanted)) ==
         static_cast<std::uint32_t>(wanted);
}

}  // namespace SystemConfiguration
