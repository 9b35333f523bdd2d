/*
 * Builds the detail strip with fixed frames on a 320 x 75 half-transparent black backing and wires
 * its controls. The slider's touches set and clear the shared seeking mark and seek the queue, and
 * the two buttons change the queue's shuffle and repeat settings. The pictures for each setting
 * are function-local statics, so each file is read from the bundle once and later calls return the
 * same image.
 */
#include "Melodeck/Screens/PlayerDetailView.h"

#include <string>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Playback/PlayQueue.h"
#include "Melodeck/Screens/PlayerScreen.h"
#include "Melodeck/Screens/PlayerTexts.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

namespace Melodeck {
namespace {

using UIKit::CGRect;

std::shared_ptr<UIKit::UILabel> MakeLabel(const CGRect& frame, UIKit::UITextAlignment alignment, UIKit::CGFloat size) {
  auto label = UIKit::MakeView<UIKit::UILabel>(frame);
  label->SetTextColor(UIKit::UIColor::WhiteColor());
  label->SetTextAlignment(alignment);
  label->SetBackgroundColor(UIKit::UIColor::ClearColor());
  label->SetFont(UIKit::UIFont::BoldSystemFontOfSize(size));
  return label;
}

// Time labels shrink their 13-point font to fit the 50-point width instead of cutting long times.
std::shared_ptr<UIKit::UILabel> MakeTimeLabel(const CGRect& frame, UIKit::UITextAlignment alignment) {
  auto label = MakeLabel(frame, alignment, 13);
  label->SetAdjustsFontSizeToFitWidth(true);
  return label;
}

std::shared_ptr<UIKit::UIButton> MakeButton(const CGRect& frame, UIKit::UIImagePtr image) {
  auto button = UIKit::MakeView<UIKit::UIButton>(frame);
  button->SetImage(std::move(image));
  return button;
}

}  // namespace

UIKit::UIImagePtr PlayerDetailView::ShuffleImage(bool on) {
  static const UIKit::UIImagePtr off = UIKit::UIImage::FromBundle(PlayerTexts::ShuffleOffImage);
  static const UIKit::UIImagePtr shuffled = UIKit::UIImage::FromBundle(PlayerTexts::ShuffleOnImage);
  return on ? shuffled : off;
}

UIKit::UIImagePtr PlayerDetailView::RepeatImage(int mode) {
  static const UIKit::UIImagePtr off = UIKit::UIImage::FromBundle(PlayerTexts::RepeatOffImage);
  static const UIKit::UIImagePtr all = UIKit::UIImage::FromBundle(PlayerTexts::RepeatAllImage);
  static const UIKit::UIImagePtr one = UIKit::UIImage::FromBundle(PlayerTexts::RepeatOneImage);
  if (mode == 0) return off;
  if (mode == 1) return all;
  return one;
}

// Left to right: elapsed time from x 2 to 52, the slider from 52 to 268, and remaining time from
// 272. The repeat button sits at the left edge and shuffle at x 285, both 32 points square from y
// 40, under the time row.
PlayerDetailView::PlayerDetailView(UIKit::ViewKey key)
    : UIView(key, {{0, 0}, {320, 75}}),
      queue_(MakeLabel({{0, 5}, {320, 12}}, UIKit::UITextAlignment::Center, 10)),
      elapsed_(MakeTimeLabel({{2, 18}, {50, 35}}, UIKit::UITextAlignment::Right)),
      remaining_(MakeTimeLabel({{272, 18}, {50, 35}}, UIKit::UITextAlignment::Left)),
      repeat_(MakeButton({{0, 40}, {32, 32}}, RepeatImage(AppSettings::RepeatMode()))),
      shuffle_(MakeButton({{285, 40}, {32, 32}}, ShuffleImage(AppSettings::Shuffle()))),
      slider_(UIKit::MakeView<UIKit::UISlider>(CGRect{{52, 18}, {216, 35}})) {
  SetAlpha(1);
  SetBackgroundColor(UIKit::UIColor::FromWhiteAlpha(0, 0.5));
  ConnectSlider();
  // The picture is chosen from AppSettings after the toggle, so it shows the setting as stored;
  // the cast holds because this handler is attached only to a button.
  shuffle_->AddTarget(UIKit::UIControlEventTouchDown, [](UIKit::UIControl& sender) {
    PlayQueue::Shared().ToggleShuffle();
    static_cast<UIKit::UIButton&>(sender).SetImage(ShuffleImage(AppSettings::Shuffle()));
  });
  repeat_->AddTarget(UIKit::UIControlEventTouchDown, [](UIKit::UIControl& sender) {
    // CycleRepeat steps the stored mode, and the button then shows the picture that mode maps to.
    PlayQueue::Shared().CycleRepeat();
    static_cast<UIKit::UIButton&>(sender).SetImage(RepeatImage(AppSettings::RepeatMode()));
  });
  AddSubview(queue_);
  AddSubview(remaining_);
  AddSubview(elapsed_);
  AddSubview(slider_);
  AddSubview(shuffle_);
  AddSubview(repeat_);
}

void PlayerDetailView::ConnectSlider() {
  slider_->AddTarget(UIKit::UIControlEventTouchDown, [](UIKit::UIControl&) {
    Foundation::Log(PlayerTexts::SeekBegan);
    PlayerScreen::SetIsSeeking(true);
  });
  // A finger lifted outside the slider seeks too: otherwise the mark would
  // stay set and the tick would leave the slider and meter frozen.
  slider_->AddTarget(UIKit::UIControlEventTouchUpInside | UIKit::UIControlEventTouchUpOutside,
                     [](UIKit::UIControl& sender) {
                       // The value is read from the slider that sent the event, at the moment the
                       // finger lifts.
                       const float value = static_cast<UIKit::UISlider&>(sender).Value();
                       Foundation::Log(PlayerTexts::SeekReleased, value);
                       PlayQueue::Shared().SeekCurrentSong(value);
                       PlayerScreen::SetIsSeeking(false);
                     });
  slider_->AddTarget(UIKit::UIControlEventTouchCancel, [](UIKit::UIControl&) {
    Foundation::Log(PlayerTexts::SeekCancelled);
    PlayerScreen::SetIsSeeking(false);
  });
  // This event only logs; it neither seeks nor clears the mark.
  slider_->AddTarget(UIKit::UIControlEventEditingDidEndOnExit,
                     [](UIKit::UIControl&) { Foundation::Log(PlayerTexts::SeekEditingEnded); });
}

}  // namespace Melodeck
