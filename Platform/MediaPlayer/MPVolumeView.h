#pragma once
// Stands in for the platform's system volume view: a slider showing and
// setting the process-wide output gain (OutputVolume, applied to everything
// played). Moving the slider sets the gain at once; a gain set through
// OutputVolume elsewhere (the desktop's media controls) moves the slider at
// once unless the user holds it, and one set on the output directly shows
// when the view is next laid out. Main thread only.

#include <memory>

#include "Platform/UIKit/UISlider.h"
#include "Platform/UIKit/UIView.h"

namespace MediaPlayer {

class MPVolumeView : public UIKit::UIView {
 public:
  explicit MPVolumeView(UIKit::ViewKey key, const UIKit::CGRect& frame = {});
  ~MPVolumeView() override;

  const std::shared_ptr<UIKit::UISlider>& Slider() const noexcept { return slider_; }
  void LayoutSubviews() override;

 private:
  std::shared_ptr<UIKit::UISlider> slider_;
  unsigned volumeObserver_ = 0;
};

}  // namespace MediaPlayer
