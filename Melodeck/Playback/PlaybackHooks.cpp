#include "Melodeck/Playback/PlaybackHooks.h"

#include <utility>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Caches/SharedSlot.h"

namespace Melodeck {
namespace {

SharedSlot<const PlaybackHooks> installedHooks;

// Hooks installed by one test never reach the next.
const bool resetRegistered = (AppState::AddResetForTests([] { installedHooks.Store(nullptr); }), true);

}  // namespace

void SetPlaybackHooks(PlaybackHooks hooks) {
  installedHooks.Store(std::make_shared<const PlaybackHooks>(std::move(hooks)));
}

std::shared_ptr<const PlaybackHooks> InstalledPlaybackHooks() { return installedHooks.Load(); }

}  // namespace Melodeck
