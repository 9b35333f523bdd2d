#pragma once
// Stands in for the platform's now-playing information centre: the record
// the lock screen and the headset controls show, and whether the program
// plays. It is kept for the program to read back and for tests to inspect,
// and every change goes on to the desktop's media controls (MprisPlayer,
// once started).
// Thread-safe.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/MediaPlayer/MPMediaItemArtwork.h"

namespace MediaPlayer {

// The now-playing record; unset fields are absent from it.
struct MPNowPlayingInfo {
  std::optional<std::string> Title;
  std::optional<std::string> Artist;
  std::optional<std::string> AlbumTitle;
  std::shared_ptr<const MPMediaItemArtwork> Artwork;
  std::optional<double> PlaybackDuration;      // seconds
  std::optional<double> ElapsedPlaybackTime;   // seconds
  std::optional<int> PlaybackQueueCount;
  std::optional<int> PlaybackQueueIndex;
  // The program's own identifier of what plays (a song's id).
  std::optional<std::string> ExternalContentIdentifier;
};

enum class MPNowPlayingPlaybackState { Unknown, Playing, Paused, Stopped };

class MPNowPlayingInfoCenter {
 public:
  static MPNowPlayingInfoCenter& DefaultCenter();

  // None until a record is set.
  std::optional<MPNowPlayingInfo> NowPlayingInfo() const;
  // Throws std::runtime_error while writes are made to fail.
  void SetNowPlayingInfo(std::optional<MPNowPlayingInfo> info);
  MPNowPlayingPlaybackState PlaybackState() const;
  void SetPlaybackState(MPNowPlayingPlaybackState state);

  // Tests: every later write fails with `reason`; none: writes work again.
  void SetWriteFailureForTests(std::optional<std::string> reason);

 private:
  MPNowPlayingInfoCenter() = default;

  mutable std::mutex mutex_;
  std::optional<MPNowPlayingInfo> info_;
  MPNowPlayingPlaybackState state_ = MPNowPlayingPlaybackState::Unknown;
  std::optional<std::string> writeFailure_;
};

}  // namespace MediaPlayer
