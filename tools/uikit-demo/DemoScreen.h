#pragma once
// The toolkit's demonstration screen: a small tree of the common views
// (gradient background, labels, a button, a switch, a slider, an image, a
// text field, a progress bar, a toolbar) that reacts to touches. The demo
// program shows it in a window; the screenshot test renders it headless.

#include <memory>

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIProgressView.h"
#include "Platform/UIKit/UISlider.h"
#include "Platform/UIKit/UISwitch.h"
#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/UIToolbar.h"
#include "Platform/UIKit/UIWindow.h"

namespace UIKitDemo {

class DemoScreen {
 public:
  // Fills `window` (320 x 480 points) with the screen.
  explicit DemoScreen(UIKit::UIWindow& window);

  UIKit::UIButton& Button() const noexcept { return *button_; }
  UIKit::UILabel& Status() const noexcept { return *status_; }
  UIKit::UISwitch& Switch() const noexcept { return *switch_; }
  UIKit::UISlider& Slider() const noexcept { return *slider_; }
  UIKit::UITextField& Field() const noexcept { return *field_; }
  int Taps() const noexcept { return taps_; }

 private:
  void ShowStatus(const std::string& text);

  std::shared_ptr<UIKit::UIButton> button_;
  std::shared_ptr<UIKit::UILabel> status_;
  std::shared_ptr<UIKit::UISwitch> switch_;
  std::shared_ptr<UIKit::UISlider> slider_;
  std::shared_ptr<UIKit::UITextField> field_;
  std::shared_ptr<UIKit::UIProgressView> progress_;
  std::shared_ptr<UIKit::UIToolbar> toolbar_;
  int taps_ = 0;
};

}  // namespace UIKitDemo
