#pragma once
// The download queue as the player and the play queue see it; the offline
// store implements it and installs itself with AppState::SetDownloadQueue.
//
// Threads: any; implementations do their own locking and never block on the
// main thread.

#include <memory>

namespace Melodeck {

class Song;

class DownloadQueue {
 public:
  virtual ~DownloadQueue() = default;

  // Queues `song` at `index` (-1 appends), moving it there if it is queued.
  virtual void Enqueue(const std::shared_ptr<Song>& song, int index) = 0;
  // Makes `song` the one playback waits for and puts it at the head.
  virtual void PlayNow(const std::shared_ptr<Song>& song) = 0;

 protected:
  DownloadQueue() = default;
  DownloadQueue(const DownloadQueue&) = default;
  DownloadQueue& operator=(const DownloadQueue&) = default;
};

}  // namespace Melodeck
