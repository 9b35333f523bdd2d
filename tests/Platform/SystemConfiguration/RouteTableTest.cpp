/*
 * Checks that RouteTable::Parse turns the kernel's IPv4 and IPv6 route text into one table, and
 * that RouteFor and DefaultRoute choose among the kept routes as the kernel would. It also checks
 * that HostReachabilityFlagProvider gives loopback names and addresses the same reachable, local
 * and direct flags, and gives a malformed name no flags.
 */
#include "Platform/SystemConfiguration/RouteTable.h"

#include <gtest/gtest.h>

#include "Platform/SystemConfiguration/HostReachabilityFlagProvider.h"

namespace SystemConfiguration {
namespace {

// The kernel's formats: addresses as the hex of their in-memory value.
constexpr std::string_view kIpv4 =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
    "eth0\t00000000\t010200C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"   // default via 192.0.2.1
    "wwan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"  // default via mobile data, worse metric
    "eth0\t000200C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"   // 192.0.2.0/24 attached
    "eth0\t0000FEA9\t00000000\t0001\t0\t0\t1000\t0000FFFF\t0\t0\t0\n"  // 169.254.0.0/16 attached
    "eth0\t0000000A\t00000000\t0201\t0\t0\t0\t000000FF\t0\t0\t0\n"     // 10.0.0.0/8 rejected
    "eth1\t0000A8C0\t00000000\t0000\t0\t0\t0\t0000FFFF\t0\t0\t0\n"     // 192.168.0.0/16 down
    "garbage line\n"
    "eth0\tZZZZZZZZ\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n";

// None of these IPv6 rows ends up among the routes, so the count of four checked below comes from
// the IPv4 rows alone.
constexpr std::string_view kIpv6 =
    "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 00000100 00000002 00000000 00000001     eth0\n"
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";

TEST(RouteTable, PicksTheRouteTheKernelWouldUse) {
  const RouteTable table = RouteTable::Parse(kIpv4, kIpv6);
  EXPECT_EQ(table.Routes().size(), 4u) << "down, rejected, garbage and non-default IPv6 routes are dropped";

  struct Case {
    Ipv4Address address;
    bool found;
    bool viaGateway;
    const char* interface;
  } cases[] = {
      {{192, 0, 2, 77}, true, false, "eth0"},   // attached network beats the default route
      {{169, 254, 3, 4}, true, false, "eth0"},  // link-local
      {{8, 8, 8, 8}, true, true, "eth0"},       // default route, best metric
      {{10, 1, 2, 3}, true, true, "eth0"},      // the rejecting route is not used
      {{192, 168, 1, 1}, true, true, "eth0"},   // nor the one that is down
  };
  for (const auto& c : cases) {
    const auto route = table.RouteFor(c.address);
    ASSERT_EQ(route.has_value(), c.found);
    EXPECT_EQ(route->viaGateway, c.viaGateway);
    EXPECT_EQ(route->interface, c.interface);
  }
  // With both defaults present, eth0 at metric 100 wins over wwan0 at metric 600.
  const auto fallback = table.DefaultRoute();
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->interface, "eth0");

  // A table with fewer columns per row and empty IPv6 text still parses; its only default is the
  // mobile-data one, and DefaultRoute returns it.
  const RouteTable mobileOnly = RouteTable::Parse(
      "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n"
      "wwan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\n",
      "");
  ASSERT_TRUE(mobileOnly.DefaultRoute());
  EXPECT_TRUE(mobileOnly.DefaultRoute()->IsWwan());

  // Empty IPv4 text leaves only the IPv6 rows, so no usable route exists and both lookups come
  // back empty.
  const RouteTable none = RouteTable::Parse("", kIpv6);
  EXPECT_FALSE(none.DefaultRoute()) << "the loopback's rejecting IPv6 default is no route";
  EXPECT_FALSE(none.RouteFor({8, 8, 8, 8}));
}

// The IPv4 and IPv6 loopback literals and the loopback address passed directly all get the same
// three flags.
TEST(HostReachabilityFlagProvider, LoopbackIsReachableLocalAndDirectWithoutResolving) {
  HostReachabilityFlagProvider host;
  const auto loopback = NetworkReachabilityFlags::Reachable | NetworkReachabilityFlags::IsLocalAddress |
                        NetworkReachabilityFlags::IsDirect;
  EXPECT_EQ(host.FlagsForHostName("127.0.0.1"), loopback);
  EXPECT_EQ(host.FlagsForHostName("::1"), loopback);
  EXPECT_EQ(host.FlagsForAddress({127, 0, 0, 1}), loopback);
  EXPECT_EQ(host.FlagsForHostName("not a host/name"), NetworkReachabilityFlags::None);
}

}  // namespace
}  // namespace SystemConfiguration
