/*
 * Replaces the host's reachability for tests. The constructor installs a Provider as the
 * process-wide flag provider, and the destructor removes it. While a FakeReachability lives, every
 * host name and IPv4 address gets the flags the test set, and the Provider logs each question
 * under its lock.
 */
#include "tests/support/FakeReachability.h"

#include <mutex>

namespace MelodeckTest {

using SystemConfiguration::NetworkReachabilityFlags;

class FakeReachability::Provider final : public SystemConfiguration::ReachabilityFlagProvider {
 public:
  explicit Provider(std::optional<NetworkReachabilityFlags> flags) : flags_(flags) {}

  std::optional<NetworkReachabilityFlags> FlagsForHostName(std::string_view hostName) override {
    std::lock_guard lock(mutex_);
    asked_.emplace_back(hostName);
    return flags_;
  }

  std::optional<NetworkReachabilityFlags> FlagsForAddress(const SystemConfiguration::Ipv4Address& address) override {
    std::lock_guard lock(mutex_);
    asked_.push_back(std::to_string(address[0]) + "." + std::to_string(address[1]) + "." +
                     std::to_string(address[2]) + "." + std::to_string(address[3]));
    return flags_;
  }

  void SetFlags(std::optional<NetworkReachabilityFlags> flags) {
    std::lock_guard lock(mutex_);
    flags_ = flags;
  }

  std::vector<std::string> Asked() const {
    std::lock_guard lock(mutex_);
    return asked_;
  }

 private:
  mutable std::mutex mutex_;
  std::optional<NetworkReachabilityFlags> flags_;
  std::vector<std::string> asked_;
};

FakeReachability::FakeReachability(std::optional<NetworkReachabilityFlags> flags)
    : provider_(std::make_shared<Provider>(flags)) {
  SystemConfiguration::SetFlagProvider(provider_);
}

// Clearing the provider stops later reads from getting the test's flags.
FakeReachability::~FakeReachability() { SystemConfiguration::SetFlagProvider(nullptr); }

void FakeReachability::SetFlags(std::optional<NetworkReachabilityFlags> flags) { provider_->SetFlags(flags); }

std::vector<std::string> FakeReachability::Asked() const { return provider_->Asked(); }

}  // namespace MelodeckTest
