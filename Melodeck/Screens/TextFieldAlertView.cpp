/*
 * Builds the text-field alert. The constructor adds the cancel and confirm buttons and a white
 * field with no autocorrection or autocapitalization. LayoutSubviews lets the base alert lay out
 * first, then grows the box once and moves each button below the field.
 */
#include "Melodeck/Screens/TextFieldAlertView.h"

#include "Melodeck/Screens/ScreenTexts.h"
#include "Platform/UIKit/UIColor.h"

namespace Melodeck {

using UIKit::CGRect;

TextFieldAlertView::TextFieldAlertView(UIKit::ViewKey key) : TextFieldAlertView(key, false, {}, {}) {}

TextFieldAlertView::TextFieldAlertView(UIKit::ViewKey key, bool secure, std::string title, std::string message)
    : UIAlertView(key, std::move(title), std::move(message)), secure_(secure) {
  SetCancelButtonIndex(AddButton(std::string(ScreenTexts::AlertCancel)));
  AddButton(std::string(ScreenTexts::AlertConfirm));
  field_ = UIKit::MakeView<UIKit::UITextField>(CGRect(12, 45, 260, 25));
  field_->SetBackgroundColor(UIKit::UIColor::WhiteColor());
  field_->SetUserInteractionEnabled(true);
  field_->SetAutocorrectionType(UIKit::UITextAutocorrectionType::No);
  field_->SetAutocapitalizationType(UIKit::UITextAutocapitalizationType::None);
  field_->SetReturnKeyType(UIKit::UIReturnKeyType::Done);
  field_->SetSecureTextEntry(secure_);
  AddSubview(field_);
}

void TextFieldAlertView::LayoutSubviews() {
  UIAlertView::LayoutSubviews();
  // Only the first pass grows the frame; without the flag, every layout pass would add another
  // room and push the box further up.
  if (laidOut_) return;
  laidOut_ = true;
  const CGRect field = field_->Frame();
  // For the 25-high field, room is 41. The box rises 20.5 and grows 41, so its centre stays put,
  // and buttons land at y = 45 + 41 = 86.
  const UIKit::CGFloat room = field.Height() + 16;
  CGRect frame = Frame();
  frame.Origin.Y -= room / 2;
  frame.Size.Height += room;
  SetFrame(frame);
  for (const auto& button : Buttons()) {
    CGRect place = button->Frame();
    place.Origin.Y = field.Y() + room;
    button->SetFrame(place);
  }
}

}  // namespace Melodeck
