#pragma once
// Installs reachability flags chosen by the test in place of the host's real
// state, for its lifetime. Every host name and address then gets the same
// flags (nullopt: the flags cannot be read). Thread-safe.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/SystemConfiguration/ReachabilityFlagProvider.h"

namespace MelodeckTest {

class FakeReachability {
 public:
  explicit FakeReachability(
      std::optional<SystemConfiguration::NetworkReachabilityFlags> flags =
          SystemConfiguration::NetworkReachabilityFlags::Reachable);
  ~FakeReachability();
  FakeReachability(const FakeReachability&) = delete;
  FakeReachability& operator=(const FakeReachability&) = delete;

  void SetFlags(std::optional<SystemConfiguration::NetworkReachabilityFlags> flags);
  // Every host name asked so far, in order; addresses appear as "a.b.c.d".
  std::vector<std::string> Asked() const;

 private:
  class Provider;
  std::shared_ptr<Provider> provider_;
};

}  // namespace MelodeckTest
