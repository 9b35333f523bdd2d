/*
 * Builds the demo view tree in the constructor: a gradient background sized to the window holds
 * every other view, and each control's target callback writes a message into the status label
 * through ShowStatus. The button also counts taps, and the slider also moves the progress bar.
 * Every callback captures `this`, so the DemoScreen must still exist whenever a view calls one.
 */
#include "tools/uikit-demo/DemoScreen.h"

#include <cstdio>

#include "Platform/CoreGraphics/CAGradientLayer.h"
#include "Platform/UIKit/UIImageView.h"

namespace UIKitDemo {
namespace {

using namespace UIKit;

// A view whose backing layer is a CAGradientLayer handed to UIView, painted between a dark blue
// and a near-black.
class GradientView : public UIView {
 public:
  explicit GradientView(UIKit::ViewKey key, const CGRect& frame)
      : UIView(key, frame, std::make_shared<QuartzCore::CAGradientLayer>()) {
    // The cast relies on Layer() returning the gradient layer passed to the base constructor
    // above.
    static_cast<QuartzCore::CAGradientLayer&>(Layer()).SetColors({{0.16, 0.22, 0.36, 1}, {0.02, 0.03, 0.08, 1}});
  }
};

// Common label styling: white text with a black shadow on a clear background, so the gradient
// shows through.
std::shared_ptr<UILabel> MakeLabel(const CGRect& frame, const std::string& text, const UIFontPtr& font) {
  auto label = UIKit::MakeView<UILabel>(frame);
  label->SetText(text);
  label->SetFont(font);
  label->SetTextColor(UIColor::WhiteColor());
  label->SetBackgroundColor(UIColor::ClearColor());
  label->SetShadowColor(UIColor::BlackColor());
  return label;
}

}  // namespace

DemoScreen::DemoScreen(UIWindow& window) {
  auto background = UIKit::MakeView<GradientView>(window.Bounds());
  // Flexible width and height keep the background filling the window when the window changes size.
  background->SetAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
  window.AddSubview(background);

  auto title = MakeLabel({20, 30, 280, 30}, "Melodeck toolkit", UIFont::BoldSystemFontOfSize(22));
  title->SetTextAlignment(UITextAlignment::Center);
  background->AddSubview(title);

  auto image = UIKit::MakeView<UIImageView>(UIImage::FromBundle("demo-note"));
  // The frame set here replaces whatever size the view took from the image.
  image->SetFrame({20, 75, 48, 48});
  background->AddSubview(image);

  status_ = MakeLabel({80, 80, 220, 40}, "Tap the button", UIFont::SystemFontOfSize(17));
  background->AddSubview(status_);

  button_ = UIButton::FromType(UIButtonType::RoundedRect);
  button_->SetFrame({20, 140, 280, 44});
  button_->SetTitle("Tap me");
  button_->AddTarget(UIControlEventTouchUpInside, [this](UIControl&) {
    // The count goes up before the message is built, so the first tap shows "Taps: 1".
    ++taps_;
    ShowStatus("Taps: " + std::to_string(taps_));
  });
  background->AddSubview(button_);

  background->AddSubview(MakeLabel({20, 205, 180, 27}, "Available offline", UIFont::BoldSystemFontOfSize(15)));
  switch_ = UIKit::MakeView<UISwitch>(CGRect(206, 205, 0, 0));
  switch_->AddTarget(UIControlEventValueChanged, [this](UIControl&) {
    ShowStatus(switch_->On() ? "Switched on" : "Switched off");
  });
  background->AddSubview(switch_);

  slider_ = UIKit::MakeView<UISlider>(CGRect(20, 250, 280, 23));
  slider_->SetValue(0.3f);
  slider_->AddTarget(UIControlEventValueChanged, [this](UIControl&) {
    char text[32];
    // A value of 0.3 gives "Volume 30%"; even "Volume 100%" fits the 32-byte buffer. progress_ is
    // only assigned further down, so this works only because the callback runs after the
    // constructor has finished.
    std::snprintf(text, sizeof text, "Volume %.0f%%", slider_->Value() * 100);
    progress_->SetProgress(slider_->Value());
    ShowStatus(text);
  });
  background->AddSubview(slider_);

  progress_ = UIKit::MakeView<UIProgressView>(CGRect(20, 290, 280, 9));
  // Starts at 0.3 to match the slider's starting value.
  progress_->SetProgress(0.3f);
  background->AddSubview(progress_);

  field_ = UIKit::MakeView<UITextField>(CGRect(20, 320, 280, 31));
  field_->SetBorderStyle(UITextBorderStyle::RoundedRect);
  field_->SetPlaceholder("Type here");
  field_->SetReturnKeyType(UIReturnKeyType::Done);
  // Fires when the Done key ends editing, and shows the field's current text.
  field_->AddTarget(UIControlEventEditingDidEndOnExit, [this](UIControl&) { ShowStatus("Typed: " + field_->Text()); });
  background->AddSubview(field_);

  // A y of 436 plus a height of 44 puts the bar on the bottom edge of a 480-point window, and the
  // flexible top margin keeps it there when the height changes.
  toolbar_ = UIKit::MakeView<UIToolbar>(CGRect(0, 436, 320, 44));
  toolbar_->SetBarStyle(UIBarStyle::Black);
  toolbar_->SetAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
  // Flexible spaces around and between the three buttons spread them evenly across the bar.
  auto space = [] { return std::make_shared<UIBarButtonItem>(UIBarButtonSystemItem::FlexibleSpace); };
  auto item = [this](UIBarButtonSystemItem system, const char* text) {
    // `text` is stored as a pointer, so it must outlive the item; the string literals passed below
    // always do.
    return std::make_shared<UIBarButtonItem>(system, [this, text](UIBarButtonItem&) { ShowStatus(text); });
  };
  toolbar_->SetItems({space(), item(UIBarButtonSystemItem::Rewind, "Previous"), space(),
                      item(UIBarButtonSystemItem::Play, "Play"), space(),
                      item(UIBarButtonSystemItem::FastForward, "Next"), space()});
  background->AddSubview(toolbar_);
}

void DemoScreen::ShowStatus(const std::string& text) { status_->SetText(text); }

}  // namespace UIKitDemo
