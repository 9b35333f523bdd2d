// AppState::CheckRemoteHost: kept with the reachability helper it asks (the
// core library cannot link the service library, which builds on it).

#include <exception>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/Service/NetworkReachabilityHelper.h"
#include "Platform/Foundation/NSRunLoop.h"

namespace Melodeck {

void AppState::CheckRemoteHost() {
  try {
    const bool reachable = NetworkReachabilityHelper::RemoteHostStatus() != NetworkStatus::NotReachable;
    SetHostReachable(reachable);
    if (!reachable) Foundation::NSRunLoop::Main().InvokeAsync([] { ShowNoConnectionAlert(); });
  } catch (const std::exception&) {
    // A question that cannot be asked leaves the last answer standing.
  }
}

}  // namespace Melodeck
