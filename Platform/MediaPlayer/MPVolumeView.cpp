/*
 * Builds a slider that fills the view and both sets and follows the output gain. User moves go to
 * OutputVolume::Set. An OutputVolume observer, or a layout pass, copies the gain back into the
 * slider unless the user is dragging it.
 */
#include "Platform/MediaPlayer/MPVolumeView.h"

#include "Platform/AudioToolbox/AudioOutput.h"
#include "Platform/MediaPlayer/OutputVolume.h"

namespace MediaPlayer {

MPVolumeView::MPVolumeView(UIKit::ViewKey key, const UIKit::CGRect& frame)
    : UIView(key, frame), slider_(UIKit::MakeView<UIKit::UISlider>(UIKit::CGRect({0, 0}, frame.Size))) {
  SetBackgroundColor(nullptr);
  slider_->SetAutoresizingMask(UIKit::UIViewAutoresizingFlexibleWidth | UIKit::UIViewAutoresizingFlexibleHeight);
  // The starting position is read from the audio output's gain.
  slider_->SetValue(AudioToolbox::AudioOutput::Shared().Gain());
  slider_->AddTarget(UIKit::UIControlEventValueChanged, [](UIKit::UIControl& sender) {
    OutputVolume::Set(static_cast<UIKit::UISlider&>(sender).Value());
  });
  AddSubview(slider_);
  // The slider is owned here and outlives the observer (removed below).
  volumeObserver_ = OutputVolume::AddObserver([slider = slider_.get()](float gain) {
    // The Tracking check keeps a change arriving mid-drag from yanking the thumb away from the
    // user's finger.
    if (!slider->Tracking()) slider->SetValue(gain);
  });
}

MPVolumeView::~MPVolumeView() { OutputVolume::RemoveObserver(volumeObserver_); }

void MPVolumeView::LayoutSubviews() {
  // This picks up gain changes that bypassed OutputVolume, with the same guard against moving a
  // slider the user holds.
  if (!slider_->Tracking()) slider_->SetValue(AudioToolbox::AudioOutput::Shared().Gain());
}

}  // namespace MediaPlayer
