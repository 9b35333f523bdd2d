#pragma once
// Where reachability flags come from: the host's real state by default, or
// whatever a test installs.
//
// Contracts: the installed provider is called from any thread, possibly from
// several at once; it must be thread-safe. It may block for a bounded time
// (name resolution), never longer.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "Platform/SystemConfiguration/NetworkReachabilityFlags.h"

namespace SystemConfiguration {

using Ipv4Address = std::array<std::uint8_t, 4>;

class ReachabilityFlagProvider {
 public:
  virtual ~ReachabilityFlagProvider() = default;
  // Flags for reaching `hostName` (a name or a numeric address); nullopt when
  // they cannot be read.
  virtual std::optional<NetworkReachabilityFlags> FlagsForHostName(std::string_view hostName) = 0;
  // Flags for reaching `address`; 0.0.0.0 asks about the default route.
  virtual std::optional<NetworkReachabilityFlags> FlagsForAddress(const Ipv4Address& address) = 0;
};

// The provider in use: the one installed, else the host's real state.
std::shared_ptr<ReachabilityFlagProvider> CurrentFlagProvider();
// Installs `provider` (nullptr restores the real one). For tests.
void SetFlagProvider(std::shared_ptr<ReachabilityFlagProvider> provider);

}  // namespace SystemConfiguration
