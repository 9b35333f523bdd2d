#include "Platform/MediaPlayer/MPNowPlayingInfoCenter.h"

#include <stdexcept>

namespace MediaPlayer {

MPNowPlayingInfoCenter& MPNowPlayingInfoCenter::DefaultCenter() {
  static MPNowPlayingInfoCenter center;
  return center;
}

std::optional<MPNowPlayingInfo> MPNowPlayingInfoCenter::NowPlayingInfo() const {
  std::lock_guard lock(mutex_);
  return info_;
}

void MPNowPlayingInfoCenter::SetNowPlayingInfo(std::optional<MPNowPlayingInfo> info) {
  std::lock_guard lock(mutex_);
  if (writeFailure_) throw std::runtime_error(*writeFailure_);
  info_ = std::move(info);
}

void MPNowPlayingInfoCenter::SetWriteFailureForTests(std::optional<std::string> reason) {
  std::lock_guard lock(mutex_);
  writeFailure_ = std::move(reason);
}

}  // namespace MediaPlayer
