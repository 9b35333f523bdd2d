/*
 * Parses the kernel's /proc/net/route and /proc/net/ipv6_route text into one list of up,
 * non-reject routes. IPv4 lines keep destination, mask, prefix length, gateway bit and metric;
 * IPv6 lines are kept only for the default route ::/0. RouteFor does a longest-prefix match over
 * IPv4 routes; DefaultRoute picks the lowest-metric zero-prefix route not on "lo".
 */
#include "Platform/SystemConfiguration/RouteTable.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Platform/Foundation/AsciiText.h"

namespace SystemConfiguration {
namespace {

// The kernel's route flag bits for an up route, a route through a gateway and a reject route.
constexpr unsigned kRouteUp = 0x0001;
constexpr unsigned kRouteGateway = 0x0002;
constexpr unsigned kRouteReject = 0x0200;

// maxDigits bounds the value: 8 hex digits fit 32 bits, so the casts below lose nothing.
std::optional<unsigned long long> Hex(const std::string& text, std::size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  unsigned long long value = 0;
  for (char c : text) {
    const int digit = Foundation::HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return value;
}

std::optional<std::uint32_t> Decimal(const std::string& text) {
  // Nine digits keep the value below 10^9, under 2^32.
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return value;
}

std::vector<std::string> Fields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> fields;
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

// The kernel prints each 32-bit address as the hex of its in-memory value, so
// reading it back the same way gives the value in network byte order.
void ParseIpv4(std::string_view text, std::vector<Route>& routes) {
  std::istringstream in{std::string(text)};
  std::string line;
  // Only the IPv4 file has a header line.
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    // Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT
    const auto fields = Fields(line);
    if (fields.size() < 8) continue;
    const auto destination = Hex(fields[1], 8), flags = Hex(fields[3], 4), mask = Hex(fields[7], 8);
    const auto metric = Decimal(fields[6]);
    if (!destination || !flags || !mask || !metric) continue;
    if (!(*flags & kRouteUp) || (*flags & kRouteReject)) continue;
    Route route;
    route.interface = fields[0];
    route.destination = static_cast<std::uint32_t>(*destination);
    route.mask = static_cast<std::uint32_t>(*mask);
    route.prefixLength = std::popcount(route.mask);
    route.viaGateway = (*flags & kRouteGateway) != 0;
    route.metric = *metric;
    routes.push_back(route);
  }
}

void ParseIpv6(std::string_view text, std::vector<Route>& routes) {
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    // dest prefix src srcprefix nexthop metric refcnt use flags iface
    const auto fields = Fields(line);
    if (fields.size() < 10 || fields[0].size() != 32) continue;
    // Unlike the IPv4 file, the metric here is hex.
    const auto prefix = Hex(fields[1], 2), metric = Hex(fields[5], 8), flags = Hex(fields[8], 8);
    if (!prefix || !metric || !flags || *prefix != 0 || fields[0] != std::string(32, '0')) continue;
    if (!(*flags & kRouteUp) || (*flags & kRouteReject)) continue;
    Route route;
    route.ipv6 = true;
    route.interface = fields[9];
    route.viaGateway = (*flags & kRouteGateway) != 0;
    route.metric = static_cast<std::uint32_t>(*metric);
    routes.push_back(route);
  }
}

std::string ReadFile(const char* path) {
  std::ifstream in(path);
  std::ostringstream text;
  // A file that cannot be opened gives empty text and so no routes.
  text << in.rdbuf();
  return text.str();
}

// Longer prefix wins, then lower metric; on a full tie the earlier route stays.
bool Better(const Route& candidate, const std::optional<Route>& best) {
  if (!best) return true;
  if (candidate.prefixLength != best->prefixLength) return candidate.prefixLength > best->prefixLength;
  return candidate.metric < best->metric;
}

}  // namespace

RouteTable RouteTable::ReadFromKernel() { return Parse(ReadFile("/proc/net/route"), ReadFile("/proc/net/ipv6_route")); }

RouteTable RouteTable::Parse(std::string_view ipv4Text, std::string_view ipv6Text) {
  RouteTable table;
  ParseIpv4(ipv4Text, table.routes_);
  ParseIpv6(ipv6Text, table.routes_);
  return table;
}

std::optional<Route> RouteTable::RouteFor(const Ipv4Address& address) const {
  std::uint32_t value;
  // Copying the four bytes gives the same in-memory layout the kernel printed, so masking works on
  // either byte order.
  std::memcpy(&value, address.data(), sizeof value);
  std::optional<Route> best;
  for (const auto& route : routes_) {
    if (route.ipv6 || (value & route.mask) != route.destination) continue;
    if (Better(route, best)) best = route;
  }
  return best;
}

std::optional<Route> RouteTable::DefaultRoute() const {
  std::optional<Route> best;
  for (const auto& route : routes_) {
    if (route.prefixLength != 0 || route.interface == "lo") continue;
    // On equal metrics an IPv4 route replaces an IPv6 one; otherwise the first lowest-metric route
    // stays.
    if (!best || route.metric < best->metric || (best->ipv6 && !route.ipv6 && route.metric == best->metric)) {
      best = route;
    }
  }
  return best;
}

}  // namespace SystemConfiguration
