#pragma once
// The strip over the top of the player's art: the queue position, elapsed
// and remaining time around the position slider, and the repeat and
// shuffle buttons below its ends.
//
// The slider seeks the current song: touch down marks the user as seeking
// (PlayerScreen::IsSeeking, so the tick leaves the slider alone); lifting
// the finger, inside the slider or outside it, seeks to the value where it
// left and clears the mark; a cancelled touch clears it without seeking. A
// value change alone does nothing. Shuffle and repeat act on touch down and
// then show the picture of the new setting. Main thread only.

#include <memory>

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UISlider.h"
#include "Platform/UIKit/UIView.h"

namespace Melodeck {

class PlayerDetailView : public UIKit::UIView {
 public:
  PlayerDetailView(UIKit::ViewKey key);

  // The pictures of each setting: repeat modes other than 0 and 1 show the
  // mode-2 picture. Loaded once.
  static UIKit::UIImagePtr ShuffleImage(bool on);
  static UIKit::UIImagePtr RepeatImage(int mode);

  const std::shared_ptr<UIKit::UILabel>& QueueLabel() const noexcept { return queue_; }
  const std::shared_ptr<UIKit::UILabel>& ElapsedLabel() const noexcept { return elapsed_; }
  const std::shared_ptr<UIKit::UILabel>& RemainingLabel() const noexcept { return remaining_; }
  const std::shared_ptr<UIKit::UIButton>& RepeatButton() const noexcept { return repeat_; }
  const std::shared_ptr<UIKit::UIButton>& ShuffleButton() const noexcept { return shuffle_; }
  const std::shared_ptr<UIKit::UISlider>& Slider() const noexcept { return slider_; }

 private:
  void ConnectSlider();

  std::shared_ptr<UIKit::UILabel> queue_;
  std::shared_ptr<UIKit::UILabel> elapsed_;
  std::shared_ptr<UIKit::UILabel> remaining_;
  std::shared_ptr<UIKit::UIButton> repeat_;
  std::shared_ptr<UIKit::UIButton> shuffle_;
  std::shared_ptr<UIKit::UISlider> slider_;
};

}  // namespace Melodeck
