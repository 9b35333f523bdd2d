#pragma once
// Reachability flags from this machine's real state: the kernel's routing
// table, and name resolution with a bounded wait.
//
// An address is Reachable when a usable route leads to it; IsDirect when that
// route has no gateway (a directly attached network such as link-local);
// IsWWAN when it leaves through a mobile-data interface. Loopback addresses
// are Reachable, IsLocalAddress and IsDirect. 0.0.0.0 asks whether there is a
// default route. A name that does not resolve gives no flags; one whose
// resolution does not finish in time cannot be read (nullopt).

#include "Platform/Foundation/Clock.h"
#include "Platform/SystemConfiguration/ReachabilityFlagProvider.h"

namespace SystemConfiguration {

class HostReachabilityFlagProvider final : public ReachabilityFlagProvider {
 public:
  // Longest wait for name resolution, on Foundation::CurrentClock().
  static constexpr Foundation::Duration kResolveTimeout = std::chrono::seconds(2);

  std::optional<NetworkReachabilityFlags> FlagsForHostName(std::string_view hostName) override;
  std::optional<NetworkReachabilityFlags> FlagsForAddress(const Ipv4Address& address) override;
};

}  // namespace SystemConfiguration
