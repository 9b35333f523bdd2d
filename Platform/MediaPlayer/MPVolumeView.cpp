#include "Platform/MediaPlayer/MPVolumeView.h"

#include "Platform/AudioToolbox/AudioOutput.h"

namespace MediaPlayer {

MPVolumeView::MPVolumeView(const UIKit::CGRect& frame)
    : UIView(frame), slider_(std::make_shared<UIKit::UISlider>(UIKit::CGRect({0, 0}, frame.Size))) {
  SetBackgroundColor(nullptr);
  slider_->SetAutoresizingMask(UIKit::UIViewAutoresizingFlexibleWidth | UIKit::UIViewAutoresizingFlexibleHeight);
  slider_->SetValue(AudioToolbox::AudioOutput::Shared().Gain());
  slider_->AddTarget(UIKit::UIControlEventValueChanged, [](UIKit::UIControl& sender) {
    AudioToolbox::AudioOutput::Shared().SetGain(static_cast<UIKit::UISlider&>(sender).Value());
  });
  AddSubview(slider_);
}

void MPVolumeView::LayoutSubviews() {
  if (!slider_->Tracking()) slider_->SetValue(AudioToolbox::AudioOutput::Shared().Gain());
}

}  // namespace MediaPlayer
