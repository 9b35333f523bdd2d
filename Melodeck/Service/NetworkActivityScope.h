#pragma once
// Counts one network operation for the activity indicator for as long as it
// lives: AppState::PushNetworkActivity now, the matching pop on every way
// out of the scope.

#include "Melodeck/Service/AppStateNetwork.h"

namespace Melodeck {

class NetworkActivityScope {
 public:
  NetworkActivityScope() { AppState::PushNetworkActivity(); }
  ~NetworkActivityScope() { AppState::PopNetworkActivity(); }
  NetworkActivityScope(const NetworkActivityScope&) = delete;
  NetworkActivityScope& operator=(const NetworkActivityScope&) = delete;
};

}  // namespace Melodeck
