#pragma once
// Stands in for the platform's system volume view: a slider showing and
// setting the process-wide output gain (AudioToolbox::AudioOutput's, applied
// to everything played). Moving the slider sets the gain at once; a gain set
// elsewhere shows when the view is next laid out. Main thread only.

#include <memory>

#include "Platform/UIKit/UISlider.h"
#include "Platform/UIKit/UIView.h"

namespace MediaPlayer {

class MPVolumeView : public UIKit::UIView {
 public:
  explicit MPVolumeView(const UIKit::CGRect& frame = {});

  const std::shared_ptr<UIKit::UISlider>& Slider() const noexcept { return slider_; }
  void LayoutSubviews() override;

 private:
  std::shared_ptr<UIKit::UISlider> slider_;
};

}  // namespace MediaPlayer
