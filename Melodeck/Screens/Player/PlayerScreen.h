#pragma once
// What the root controller needs of the player screen: the detail strip's
// time labels and position slider, the level meter, whether the user holds
// the slider, and the two notices it passes on. The player screen derives
// from it and hands over its views with SetTimeViews and SetMeter; until it
// does (and in this plain base) the views are null and the root controller
// skips them. Main thread only.

#include <memory>

#include "Melodeck/Screens/Player/LevelMeter.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UISlider.h"
#include "Platform/UIKit/UIViewController.h"

namespace Melodeck {

class PlayerScreen : public UIKit::UIViewController {
 public:
  // True while the user holds the position slider: the half-second tick
  // then leaves the slider and the meter alone.
  static bool IsSeeking() noexcept;
  static void SetIsSeeking(bool seeking) noexcept;

  virtual void UpdatePlayState(bool /*playing*/) {}
  virtual void UpdateQueuePosition() {}

  const std::shared_ptr<UIKit::UILabel>& ElapsedLabel() const noexcept { return elapsed_; }
  const std::shared_ptr<UIKit::UILabel>& RemainingLabel() const noexcept { return remaining_; }
  const std::shared_ptr<UIKit::UISlider>& Slider() const noexcept { return slider_; }
  const std::shared_ptr<LevelMeter>& Meter() const noexcept { return meter_; }

 protected:
  void SetTimeViews(std::shared_ptr<UIKit::UILabel> elapsed, std::shared_ptr<UIKit::UILabel> remaining,
                    std::shared_ptr<UIKit::UISlider> slider);
  void SetMeter(std::shared_ptr<LevelMeter> meter) { meter_ = std::move(meter); }

 private:
  std::shared_ptr<UIKit::UILabel> elapsed_;
  std::shared_ptr<UIKit::UILabel> remaining_;
  std::shared_ptr<UIKit::UISlider> slider_;
  std::shared_ptr<LevelMeter> meter_;
};

}  // namespace Melodeck
