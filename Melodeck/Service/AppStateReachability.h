#pragma once
// AppState's answer to whether the music service's host can be reached,
// kept with the reachability helper it asks (defined in
// AppStateReachability.cpp; see Melodeck/Core/AppState.h for the rest of the
// hub). Threads: any.

#include "Melodeck/Core/AppState.h"

namespace Melodeck::AppState {

// Asks whether the music service's host can be reached now and keeps the
// answer in HostReachable; when it cannot, posts the root controller's
// ShowNoConnectionAlert to the main thread (nothing is shown without a root
// controller). A failing question is ignored (the answer stays as it was).
// Blocks for at most the reachability helper's bounded wait: call it off
// the main thread.
void CheckRemoteHost();
// The answer of the last CheckRemoteHost; false before the first.
bool HostReachable() noexcept;

}  // namespace Melodeck::AppState
