#pragma once
// A test seam of the download worker (OfflineManager): receivers that take
// its three calls to the play queue (ResumeCurrentStream, StopIfCurrent and
// SkipIfCurrent of PlayQueue) in the queue's place, so that tests of the
// worker see each call as it is made, on the worker's thread. The program
// installs none: the calls then go to PlayQueue::Shared(), and so does each
// call whose receiver is left empty.
//
// Threads: any. AppState::ResetForTests removes the installed hooks.

#include <functional>
#include <memory>

namespace Melodeck {

class CachedAudioStream;
class Song;

struct PlaybackHooks {
  std::function<void(const std::shared_ptr<Song>& song, const std::shared_ptr<CachedAudioStream>& stream)>
      ResumeCurrentStream;
  std::function<void(const std::shared_ptr<Song>& song)> StopIfCurrent;
  std::function<void(const std::shared_ptr<Song>& song)> SkipIfCurrent;
};

// Sends the download worker's calls to `hooks` from now on (tests only).
void SetPlaybackHooks(PlaybackHooks hooks);
// The hooks installed; null when none are.
std::shared_ptr<const PlaybackHooks> InstalledPlaybackHooks();

}  // namespace Melodeck
