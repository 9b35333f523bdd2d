#pragma once
// AppState::IsSystemMajorVersion: whether the device runs the one system
// major version on which the program publishes lock-screen now-playing
// information. Kept by the screens, which read the device; see
// Melodeck/Core/AppState.h for the rest of the hub. Threads: any.

namespace Melodeck::AppState {

// The system version's first dotted part is that major version.
bool IsSystemMajorVersion();

}  // namespace Melodeck::AppState
