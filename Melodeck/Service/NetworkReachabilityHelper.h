#pragma once
// Answers the reachability questions the rest of the program asks: can this
// host be reached now, how is the music service's host reached, and how is the
// network reached as a whole.
//
// The default host is the host of the service address setting
// (ServiceAddress::Host()). Three reachability objects are kept once made:
// one for the default host, one for the default route (0.0.0.0) and one for
// the link-local network (169.254.0.0, ad-hoc Wi-Fi); all are scheduled on
// the main queue, and a change of any raises the change event on the main
// thread.
//
// Contracts: any thread. The queries block for at most the flag provider's
// bounded wait (name resolution); call them off the main thread when the host
// is a name that may need the network to resolve.

#include <cstdint>
#include <functional>
#include <string_view>

#include "Melodeck/Service/NetworkStatus.h"
#include "Platform/SystemConfiguration/NetworkReachabilityFlags.h"

namespace Melodeck {

class NetworkReachabilityHelper {
 public:
  NetworkReachabilityHelper() = delete;

  // Whether `hostName` can be reached now; false for an empty name (without
  // asking the platform) and when the flags cannot be read. Uses a fresh
  // reachability object each time and schedules nothing.
  static bool IsHostReachable(std::string_view hostName);

  // How the service's host is reached: NotReachable when the flags cannot be
  // read or fail the reachability test, else carrier data when they say
  // IsWWAN, else Wi-Fi.
  static NetworkStatus RemoteHostStatus();

  // How the network is reached, from the default route: NotReachable when
  // there is none (or its flags say IsDirect), else carrier data when IsWWAN,
  // else Wi-Fi.
  static NetworkStatus InternetConnectionStatus();

  // The change event: handlers run on the main thread, without arguments,
  // whenever a kept object's flags change. Returns a token for removal.
  using ChangeHandler = std::function<void()>;
  static std::uint64_t AddReachabilityChanged(ChangeHandler handler);
  static void RemoveReachabilityChanged(std::uint64_t token);

  // The reachability test: Reachable and (not ConnectionRequired, or IsWWAN).
  static bool PassesReachabilityTest(SystemConfiguration::NetworkReachabilityFlags flags) noexcept;

 private:
  friend struct NetworkReachabilityHelperTestPeer;

  // Whether an ad-hoc Wi-Fi network is there: the link-local network's
  // flags pass the reachability test and say IsDirect. Nothing outside this
  // class asks (yet).
  static bool IsAdHocWiFiNetworkAvailable();
};

}  // namespace Melodeck
