/*
 * One process-wide slot holds a test provider; CurrentFlagProvider hands out a shared_ptr copy, so
 * a caller mid-read keeps its provider alive even after SetFlagProvider replaces it.
 */
#include "Platform/SystemConfiguration/ReachabilityFlagProvider.h"

#include <mutex>

#include "Platform/SystemConfiguration/HostReachabilityFlagProvider.h"

namespace SystemConfiguration {
namespace {

std::mutex providerMutex;
std::shared_ptr<ReachabilityFlagProvider> installed;  // guarded by providerMutex

}  // namespace

std::shared_ptr<ReachabilityFlagProvider> CurrentFlagProvider() {
  // Made once on first use, under thread-safe static initialisation.
  static const auto host = std::make_shared<HostReachabilityFlagProvider>();
  std::lock_guard lock(providerMutex);
  return installed ? installed : host;
}

void SetFlagProvider(std::shared_ptr<ReachabilityFlagProvider> provider) {
  std::lock_guard lock(providerMutex);
  installed = std::move(provider);
}

}  // namespace SystemConfiguration
