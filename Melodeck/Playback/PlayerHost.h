#pragma once
// What the player needs from the program around it: the current song, where
// a song's files lie, the download queue, the screens and the sound output.
// AppPlayerHost answers from AppState and the platform; tests give a fake.
//
// Threads: every member may be called from any thread (the main thread, the
// player's read loop, the download worker) and must not block for long.

#include <filesystem>
#include <memory>

#include "Melodeck/Playback/OutputQueue.h"

namespace Melodeck {

class Song;

class PlayerHost {
 public:
  virtual ~PlayerHost() = default;

  // The song being played (AppState's current song); null when none.
  virtual std::shared_ptr<Song> CurrentSong() const = 0;
  virtual void SetCurrentSong(const std::shared_ptr<Song>& song) = 0;

  // The song's offline copy and its stream-cache file, built by the one path
  // helper that keeps them inside their folders.
  virtual std::filesystem::path OfflineFile(const Song& song) const = 0;
  virtual std::filesystem::path CacheFile(const Song& song) const = 0;

  // Puts the song at the head of the download queue as the one playback
  // waits for; its download later hands the stream to the player.
  virtual void PlayNow(const std::shared_ptr<Song>& song) = 0;

  // Tells the screens the play state (MainViewController::UpdatePlayState),
  // posted to the main thread without waiting. Posts arrive in call order.
  virtual void PostPlayState(bool playing) = 0;

  // A new output queue for `format`.
  virtual std::unique_ptr<OutputQueue> MakeQueue(const AudioToolbox::AudioStreamBasicDescription& format,
                                                 OutputQueue::Completion completion) = 0;

 protected:
  PlayerHost() = default;
  PlayerHost(const PlayerHost&) = default;
  PlayerHost& operator=(const PlayerHost&) = default;
};

}  // namespace Melodeck
