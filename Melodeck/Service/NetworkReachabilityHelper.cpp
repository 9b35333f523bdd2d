#include "Melodeck/Service/NetworkReachabilityHelper.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Melodeck/Core/ServiceAddress.h"
#include "Platform/Foundation/Log.h"
#include "Platform/SystemConfiguration/NetworkReachability.h"

namespace Melodeck {
namespace {

using SystemConfiguration::HasFlags;
using SystemConfiguration::NetworkReachability;
using Flags = SystemConfiguration::NetworkReachabilityFlags;

// The change event's handlers: an immutable snapshot swapped whole, so raising
// the event never holds the lock while handlers run.
using Handlers = std::map<std::uint64_t, NetworkReachabilityHelper::ChangeHandler>;
std::mutex handlersMutex;
std::shared_ptr<const Handlers> handlers = std::make_shared<const Handlers>();  // guarded by handlersMutex
std::uint64_t nextToken = 1;                                                     // guarded by handlersMutex

void RaiseChanged(Flags) {
  std::shared_ptr<const Handlers> snapshot;
  {
    std::lock_guard lock(handlersMutex);
    snapshot = handlers;
  }
  for (const auto& [token, handler] : *snapshot) handler();
}

// A kept reachability object, made on first use. Its first flags read is the
// baseline for change notifications.
template <typename Target>
std::shared_ptr<NetworkReachability> Keep(Target target) {
  auto object = std::make_shared<NetworkReachability>(std::move(target));
  object->SetNotification(&RaiseChanged);
  return object;
}

// Shared, so a reader keeps its object alive without holding the lock while
// it reads (which may wait for name resolution).
std::mutex keptMutex;
std::shared_ptr<NetworkReachability> defaultRoute;  // guarded by keptMutex
std::shared_ptr<NetworkReachability> adHocNetwork;  // guarded by keptMutex
std::shared_ptr<NetworkReachability> remoteHost;    // guarded by keptMutex
std::string remoteHostName;                         // guarded by keptMutex

// The flags of the kept object for `address` (made on first use and
// scheduled); none when they cannot be read or fail the reachability test.
std::optional<Flags> AvailableFlags(std::shared_ptr<NetworkReachability>& kept,
                                    const SystemConfiguration::Ipv4Address& address) {
  std::shared_ptr<NetworkReachability> object;
  {
    std::lock_guard lock(keptMutex);
    if (!kept) kept = Keep(address);
    object = kept;
  }
  object->Schedule();
  const auto flags = object->GetFlags();
  if (!flags || !NetworkReachabilityHelper::PassesReachabilityTest(*flags)) return std::nullopt;
  return flags;
}

NetworkStatus StatusOf(Flags flags) {
  return HasFlags(flags, Flags::IsWWAN) ? NetworkStatus::ReachableViaCarrierDataNetwork
                                        : NetworkStatus::ReachableViaWiFiNetwork;
}

}  // namespace

bool NetworkReachabilityHelper::PassesReachabilityTest(Flags flags) noexcept {
  return HasFlags(flags, Flags::Reachable) &&
         (!HasFlags(flags, Flags::ConnectionRequired) || HasFlags(flags, Flags::IsWWAN));
}

bool NetworkReachabilityHelper::IsHostReachable(std::string_view hostName) {
  if (hostName.empty()) return false;
  const NetworkReachability reachability{std::string(hostName)};
  const auto flags = reachability.GetFlags();
  return flags && PassesReachabilityTest(*flags);
}

NetworkStatus NetworkReachabilityHelper::RemoteHostStatus() {
  std::string host;
  try {
    host = ServiceAddress::Host();
  } catch (const std::invalid_argument& error) {
    Foundation::Log("No service host to check: ", error.what());
    return NetworkStatus::NotReachable;
  }
  std::shared_ptr<NetworkReachability> object;
  {
    std::lock_guard lock(keptMutex);
    // A changed service address gets an object for its own host.
    if (!remoteHost || remoteHostName != host) {
      remoteHost = Keep(host);
      remoteHostName = host;
    }
    object = remoteHost;
  }
  object->Schedule();
  const auto flags = object->GetFlags();
  if (!flags || !PassesReachabilityTest(*flags)) return NetworkStatus::NotReachable;
  return StatusOf(*flags);
}

NetworkStatus NetworkReachabilityHelper::InternetConnectionStatus() {
  const auto flags = AvailableFlags(defaultRoute, SystemConfiguration::Ipv4Address{0, 0, 0, 0});
  if (!flags || HasFlags(*flags, Flags::IsDirect)) return NetworkStatus::NotReachable;
  return StatusOf(*flags);
}

bool NetworkReachabilityHelper::IsAdHocWiFiNetworkAvailable() {
  const auto flags = AvailableFlags(adHocNetwork, SystemConfiguration::Ipv4Address{169, 254, 0, 0});
  return flags && HasFlags(*flags, Flags::IsDirect);
}

std::uint64_t NetworkReachabilityHelper::AddReachabilityChanged(ChangeHandler handler) {
  std::lock_guard lock(handlersMutex);
  auto next = std::make_shared<Handlers>(*handlers);
  const std::uint64_t token = nextToken++;
  next->emplace(token, std::move(handler));
  handlers = std::move(next);
  return token;
}

void NetworkReachabilityHelper::RemoveReachabilityChanged(std::uint64_t token) {
  std::lock_guard lock(handlersMutex);
  auto next = std::make_shared<Handlers>(*handlers);
  next->erase(token);
  handlers = std::move(next);
}

}  // namespace Melodeck
