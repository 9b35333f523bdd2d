/*
 * Builds the 320 by 50 black strip at y 370 and places the system volume slider in it, inset 20
 * points at left and right.
 */
#include "Melodeck/Screens/PlayerVolumeView.h"

#include "Platform/UIKit/UIColor.h"

namespace Melodeck {

PlayerVolumeView::PlayerVolumeView(UIKit::ViewKey key)
    : UIView(key, {{0, 370}, {320, 50}}),
      volume_(UIKit::MakeView<MediaPlayer::MPVolumeView>(UIKit::CGRect{{20, 10}, {280, 20}})) {
  SetBackgroundColor(UIKit::UIColor::BlackColor());
  AddSubview(volume_);
}

}  // namespace Melodeck
