// The kernel's two routing-table files as any bytes: the input up to its
// first 0x00 byte is the IPv4 table, the rest the IPv6 one. Parsing never
// fails, and whatever is kept is a usable route the lookups can trust: an
// IPv4 prefix length that is its mask's, IPv6 only as default routes, the
// route picked for an address one whose network holds it, and the default
// route a prefix-0 one off the loopback interface.

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "Platform/SystemConfiguration/RouteTable.h"

namespace {

using SystemConfiguration::Ipv4Address;
using SystemConfiguration::Route;
using SystemConfiguration::RouteTable;

std::uint32_t ValueOf(const Ipv4Address& address) {
  std::uint32_t value;
  std::memcpy(&value, address.data(), sizeof value);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t split = bytes.find('\0');
  const std::string_view ipv4 = bytes.substr(0, split);
  const std::string_view ipv6 = split == std::string_view::npos ? std::string_view() : bytes.substr(split + 1);
  const RouteTable table = RouteTable::Parse(ipv4, ipv6);

  for (const Route& route : table.Routes()) {
    if (route.interface.empty()) std::abort();
    if (route.ipv6 ? route.prefixLength != 0 : route.prefixLength != std::popcount(route.mask)) std::abort();
  }
  // Addresses the routes name, and a few fixed ones.
  for (const Route& route : table.Routes()) {
    Ipv4Address address;
    std::memcpy(address.data(), &route.destination, sizeof route.destination);
    for (const Ipv4Address& asked : {address, Ipv4Address{0, 0, 0, 0}, Ipv4Address{192, 0, 2, 1}}) {
      const auto picked = table.RouteFor(asked);
      if (picked && (picked->ipv6 || (ValueOf(asked) & picked->mask) != picked->destination)) std::abort();
    }
  }
  if (const auto route = table.DefaultRoute(); route && (route->prefixLength != 0 || route->interface == "lo")) {
    std::abort();
  }
  return 0;
}
