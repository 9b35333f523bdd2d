#pragma once
// How a host or the network as a whole can be reached right now.

#include <cstdint>

namespace Melodeck {

enum class NetworkStatus : std::int32_t {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaWiFiNetwork = 2,
};

}  // namespace Melodeck
