/*
 * Holds the process's single now-playing record and playback state behind one mutex and forwards
 * each change to MprisPlayer. Reads return copies taken under the lock. A failure reason set by
 * tests makes SetNowPlayingInfo throw before anything changes. SetPlaybackState ignores that
 * failure reason.
 */
#include "Platform/MediaPlayer/MPNowPlayingInfoCenter.h"

#include <stdexcept>

#include "Platform/MediaPlayer/MprisPlayer.h"

namespace MediaPlayer {

MPNowPlayingInfoCenter& MPNowPlayingInfoCenter::DefaultCenter() {
  // The function-local static is constructed once, and that construction is thread-safe, even on a
  // first call from two threads.
  static MPNowPlayingInfoCenter center;
  return center;
}

std::optional<MPNowPlayingInfo> MPNowPlayingInfoCenter::NowPlayingInfo() const {
  std::lock_guard lock(mutex_);
  return info_;
}

void MPNowPlayingInfoCenter::SetNowPlayingInfo(std::optional<MPNowPlayingInfo> info) {
  std::lock_guard lock(mutex_);
  // It throws before assigning, so the previous record stays and nothing is published.
  if (writeFailure_) throw std::runtime_error(*writeFailure_);
  info_ = std::move(info);
  // Under the lock, so the desktop gets the changes in the order made.
  MprisPlayer::Shared().Publish(info_, state_);
}

MPNowPlayingPlaybackState MPNowPlayingInfoCenter::PlaybackState() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void MPNowPlayingInfoCenter::SetPlaybackState(MPNowPlayingPlaybackState state) {
  std::lock_guard lock(mutex_);
  state_ = state;
  // The new state goes out together with the current record, also under the lock, so it cannot
  // interleave with a concurrent SetNowPlayingInfo.
  MprisPlayer::Shared().Publish(info_, state_);
}

void MPNowPlayingInfoCenter::SetWriteFailureForTests(std::optional<std::string> reason) {
  std::lock_guard lock(mutex_);
  writeFailure_ = std::move(reason);
}

}  // namespace MediaPlayer
