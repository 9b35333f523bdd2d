#pragma once
// The black strip under the player's art holding the system volume slider
// (which sets the output gain of everything played). Main thread only.

#include <memory>

#include "Platform/MediaPlayer/MPVolumeView.h"
#include "Platform/UIKit/UIView.h"

namespace Melodeck {

class PlayerVolumeView : public UIKit::UIView {
 public:
  PlayerVolumeView(UIKit::ViewKey key);

  const std::shared_ptr<MediaPlayer::MPVolumeView>& VolumeSlider() const noexcept { return volume_; }

 private:
  std::shared_ptr<MediaPlayer::MPVolumeView> volume_;
};

}  // namespace Melodeck
