#pragma once
// Makes the program's download queue: an OfflineManager whose songs come
// from the signed-in service client (ClientSongSource), installed with
// AppState::SetDownloadQueue so the player and the play queue reach it.
//
// Called once by the start-up (and by tests that run the whole program).
// A second call replaces the installed queue; when the last reference to the
// old one goes, its destructor ends the download in progress at the next
// chunk and joins the worker, so do not drop that reference on a thread the
// worker's playback hooks wait for (the main thread, when they wait on it).
// Any thread otherwise.

#include <memory>

namespace Melodeck {

class OfflineManager;

std::shared_ptr<OfflineManager> InstallDownloadQueue();

}  // namespace Melodeck
