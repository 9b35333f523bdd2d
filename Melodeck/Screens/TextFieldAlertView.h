#pragma once
// An alert with one text field under its title and message, a cancel button
// (index 0) and a confirm button (index 1): the service client asks the user
// for a further sign-in answer through it. The caller adds its own dismissal
// handler, shows the alert and reads EnteredText when it is dismissed.
//
// Layout: after the alert's own layout the box grows once by the field's
// height plus 16 (half of that upward) and the buttons move below the field;
// later layout passes change nothing. Main thread only.

#include <memory>
#include <string>

#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UITextField.h"

namespace Melodeck {

class TextFieldAlertView : public UIKit::UIAlertView {
 public:
  // Not secure, no title or message.
  TextFieldAlertView(UIKit::ViewKey key);
  // `secure`: the text is entered as secure text (dots).
  TextFieldAlertView(UIKit::ViewKey key, bool secure, std::string title, std::string message);

  const std::shared_ptr<UIKit::UITextField>& Field() const noexcept { return field_; }
  bool Secure() const noexcept { return secure_; }
  const std::string& EnteredText() const noexcept { return field_->Text(); }

  void LayoutSubviews() override;

 private:
  std::shared_ptr<UIKit::UITextField> field_;
  bool secure_;
  bool laidOut_ = false;
};

}  // namespace Melodeck
