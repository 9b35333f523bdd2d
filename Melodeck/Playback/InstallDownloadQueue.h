#pragma once
// Makes the program's download queue: an OfflineManager whose songs come
// from the signed-in service client (ClientSongSource), installed with
// AppState::SetDownloadQueue so the player and the play queue reach it.
//
// Called once by the start-up (and by tests that run the whole program);
// a second call replaces the installed queue, whose worker stops at its next
// chunk once the last reference to it is gone. Any thread.

#include <memory>

namespace Melodeck {

class OfflineManager;

std::shared_ptr<OfflineManager> InstallDownloadQueue();

}  // namespace Melodeck
