// AppState's reachability answer, kept with the reachability helper it asks.

#include "Melodeck/Service/AppStateReachability.h"

#include <atomic>
#include <exception>

#include "Melodeck/Core/MainViewController.h"
#include "Melodeck/Service/NetworkReachabilityHelper.h"
#include "Platform/Foundation/NSRunLoop.h"

namespace Melodeck {
namespace {

std::atomic<bool> hostReachable{false};

[[maybe_unused]] const bool reachabilityResetRegistered =
    (AppState::AddResetForTests([] { hostReachable.store(false); }), true);

}  // namespace

void AppState::CheckRemoteHost() {
  try {
    const bool reachable = NetworkReachabilityHelper::RemoteHostStatus() != NetworkStatus::NotReachable;
    hostReachable.store(reachable);
    if (!reachable) {
      Foundation::NSRunLoop::Main().InvokeAsync([] {
        if (const auto controller = RootController()) controller->ShowNoConnectionAlert();
      });
    }
  } catch (const std::exception&) {
    // A question that cannot be asked leaves the last answer standing.
  }
}

bool AppState::HostReachable() noexcept { return hostReachable.load(); }

}  // namespace Melodeck
