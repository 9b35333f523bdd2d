#include "Platform/MediaPlayer/MPNowPlayingInfoCenter.h"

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
  info_ = std::move(info);
}

}  // namespace MediaPlayer
