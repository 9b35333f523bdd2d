/*
 * Answers reachability from the routing table. Numeric addresses go straight to a route lookup;
 * names are resolved on the shared thread pool while the caller waits at most kResolveTimeout, and
 * the resolved address then takes the same path. IPv4 addresses are matched against individual
 * routes.
 */
#include "Platform/SystemConfiguration/HostReachabilityFlagProvider.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "Platform/Foundation/ThreadPool.h"
#include "Platform/SystemConfiguration/RouteTable.h"

namespace SystemConfiguration {
namespace {

using Flags = NetworkReachabilityFlags;

constexpr Flags kLoopbackFlags = Flags::Reachable | Flags::IsLocalAddress | Flags::IsDirect;

Flags FlagsOfRoute(const Route& route) {
  Flags flags = Flags::Reachable;
  if (!route.viaGateway) flags |= Flags::IsDirect;
  if (route.IsWwan()) flags |= Flags::IsWWAN;
  return flags;
}

// Non-loopback IPv6 consults only the default route, so it never gets IsDirect.
Flags FlagsForIpv6(const in6_addr& address) {
  if (IN6_IS_ADDR_LOOPBACK(&address)) return kLoopbackFlags;
  const auto route = RouteTable::ReadFromKernel().DefaultRoute();
  if (!route) return Flags::None;
  Flags flags = Flags::Reachable;
  if (route->IsWwan()) flags |= Flags::IsWWAN;
  return flags;
}

// The outcome of one name lookup, shared between the asker and the pool item
// that runs it, so an asker that gave up leaves nothing dangling.
struct Lookup {
  std::mutex mutex;
  std::condition_variable finished;
  // done tells the waiter the lookup ended; resolved and ipv4 say whether v4 or v6 holds the
  // answer.
  bool done = false;
  bool resolved = false;
  bool ipv4 = false;
  Ipv4Address v4{};
  in6_addr v6{};
};

void Resolve(const std::string& name, Lookup& lookup) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* results = nullptr;
  // getaddrinfo runs outside the lock; results are written under it, and a failed lookup leaves
  // resolved false.
  const int status = getaddrinfo(name.c_str(), nullptr, &hints, &results);
  std::lock_guard lock(lookup.mutex);
  if (status == 0) {
    // Prefer IPv4, as the routing table read here is mostly IPv4.
    for (const addrinfo* at = results; at; at = at->ai_next) {
      if (at->ai_family == AF_INET) {
        std::memcpy(lookup.v4.data(), &reinterpret_cast<const sockaddr_in*>(at->ai_addr)->sin_addr, 4);
        lookup.ipv4 = lookup.resolved = true;
        break;
      }
      // The first IPv6 address is only a fallback; any later IPv4 address overrides it and ends
      // the scan.
      if (at->ai_family == AF_INET6 && !lookup.resolved) {
        lookup.v6 = reinterpret_cast<const sockaddr_in6*>(at->ai_addr)->sin6_addr;
        lookup.resolved = true;
      }
    }
    freeaddrinfo(results);
  }
  lookup.done = true;
  lookup.finished.notify_all();
}

bool IsHostName(std::string_view name) {
  // 253 is the longest DNS name; a name with other characters gets None without any lookup.
  return !name.empty() && name.size() <= 253 && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
  });
}

}  // namespace

std::optional<NetworkReachabilityFlags> HostReachabilityFlagProvider::FlagsForAddress(const Ipv4Address& address) {
  // Every 127.x.y.z address is loopback without reading the routing table.
  if (address[0] == 127) return kLoopbackFlags;
  const RouteTable table = RouteTable::ReadFromKernel();
  if (address == Ipv4Address{0, 0, 0, 0}) {
    // The default route stands for "the network in general": never direct.
    const auto route = table.DefaultRoute();
    if (!route) return Flags::None;
    return route->IsWwan() ? Flags::Reachable | Flags::IsWWAN : Flags::Reachable;
  }
  const auto route = table.RouteFor(address);
  return route ? FlagsOfRoute(*route) : Flags::None;
}

std::optional<NetworkReachabilityFlags> HostReachabilityFlagProvider::FlagsForHostName(std::string_view hostName) {
  const std::string name(hostName);
  Ipv4Address v4{};
  if (inet_pton(AF_INET, name.c_str(), v4.data()) == 1) return FlagsForAddress(v4);
  in6_addr v6{};
  if (inet_pton(AF_INET6, name.c_str(), &v6) == 1) return FlagsForIpv6(v6);
  if (!IsHostName(hostName)) return Flags::None;

  // The pool item holds its own reference to the Lookup, so after a timeout below it can still
  // finish writing into it.
  auto lookup = std::make_shared<Lookup>();
  const bool queued = Foundation::ThreadPool::Shared().QueueWorkItem([lookup, name] { Resolve(name, *lookup); });
  if (!queued) return std::nullopt;
  std::unique_lock lock(lookup->mutex);
  // The predicate covers spurious wakeups and a lookup that finished before the wait; a timeout
  // gives nullopt, not None.
  if (!Foundation::CurrentClock().WaitFor(lookup->finished, lock, kResolveTimeout, [&] { return lookup->done; })) {
    return std::nullopt;
  }
  if (!lookup->resolved) return Flags::None;
  const bool ipv4 = lookup->ipv4;
  const Ipv4Address resolvedV4 = lookup->v4;
  const in6_addr resolvedV6 = lookup->v6;
  // Results are copied and the lock dropped before the routing table, which is file I/O, is read.
  lock.unlock();
  return ipv4 ? FlagsForAddress(resolvedV4) : FlagsForIpv6(resolvedV6);
}

}  // namespace SystemConfiguration
