#pragma once
// AppState's network-activity counter, kept by the service library whose
// requests it counts (defined in AppStateNetwork.cpp; see
// Melodeck/Core/AppState.h for the rest of the hub). Threads: any.

#include "Melodeck/Core/AppState.h"

namespace Melodeck::AppState {

// One network operation started / ended: the status-bar indicator shows
// while the count is above 0. An unbalanced pop logs one line and leaves
// the count at 0.
void PushNetworkActivity();
void PopNetworkActivity();
int NetworkActivityCount();

}  // namespace Melodeck::AppState
