#pragma once
// The kernel's routing table, as far as reachability needs it: which route
// (if any) would carry traffic to an IPv4 address, and whether there is a
// default route at all.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/SystemConfiguration/ReachabilityFlagProvider.h"

namespace SystemConfiguration {

struct Route {
  bool ipv6 = false;
  std::uint32_t destination = 0;  // IPv4 only, in network byte order
  std::uint32_t mask = 0;         // IPv4 only, in network byte order
  int prefixLength = 0;
  bool viaGateway = false;
  std::uint32_t metric = 0;
  std::string interface;

  // A wireless wide-area (mobile data) interface.
  bool IsWwan() const noexcept { return interface.rfind("ww", 0) == 0; }
};

class RouteTable {
 public:
  // Reads /proc/net/route and /proc/net/ipv6_route; a missing file reads as
  // no routes.
  static RouteTable ReadFromKernel();
  // From the two files' texts. Lines that do not parse are skipped. Only
  // usable routes are kept: up, not rejecting; IPv6 only its default routes.
  static RouteTable Parse(std::string_view ipv4Text, std::string_view ipv6Text);

  // The route the kernel would pick for `address`: longest prefix, then
  // lowest metric.
  std::optional<Route> RouteFor(const Ipv4Address& address) const;
  // The best default route of either family that does not go through the
  // loopback interface.
  std::optional<Route> DefaultRoute() const;

  const std::vector<Route>& Routes() const noexcept { return routes_; }

 private:
  std::vector<Route> routes_;
};

}  // namespace SystemConfiguration
