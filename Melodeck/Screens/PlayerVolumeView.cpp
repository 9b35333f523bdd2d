#include "Melodeck/Screens/PlayerVolumeView.h"

#include "Platform/UIKit/UIColor.h"

namespace Melodeck {

PlayerVolumeView::PlayerVolumeView()
    : UIView({{0, 370}, {320, 50}}),
      volume_(std::make_shared<MediaPlayer::MPVolumeView>(UIKit::CGRect{{20, 10}, {280, 20}})) {
  SetBackgroundColor(UIKit::UIColor::BlackColor());
  AddSubview(volume_);
}

}  // namespace Melodeck
