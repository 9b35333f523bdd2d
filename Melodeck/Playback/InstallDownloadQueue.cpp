/*
 * Builds an OfflineManager over a new ClientSongSource, installs it in AppState, and returns that
 * same shared instance.
 */
#include "Melodeck/Playback/InstallDownloadQueue.h"

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Playback/ClientSongSource.h"
#include "Melodeck/Playback/OfflineManager.h"

namespace Melodeck {

std::shared_ptr<OfflineManager> InstallDownloadQueue() {
  auto queue = std::make_shared<OfflineManager>(std::make_shared<ClientSongSource>());
  AppState::SetDownloadQueue(queue);
  return queue;
}

}  // namespace Melodeck
