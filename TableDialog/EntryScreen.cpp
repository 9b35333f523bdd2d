/*
 * Checks and stores the text of a single text view. The delegate passes each proposed change to
 * ShouldChangeTextInRange, which counts characters rather than bytes. LoadView builds the
 * container and text view. ViewDidAppear and rotation size the text view and focus it, and
 * ViewDidDisappear copies the text back and raises OnEdit. LoadView must have run before the
 * appearance, rotation and disappearance callbacks, since they use textView_ unchecked.
 */
#include "TableDialog/EntryScreen.h"

#include <algorithm>

#include "Platform/UIKit/Utf8Text.h"

namespace TableDialog {

// Passes the text view's questions to its screen, which it names weakly.
class EntryScreen::TextDelegate : public UIKit::UITextViewDelegate {
 public:
  explicit TextDelegate(EntryScreen& screen) : screen_(screen) {}
  bool ShouldChangeTextInRange(UIKit::UITextView&, std::size_t location, std::size_t length,
                               std::string_view replacement) override {
    return screen_.ShouldChangeTextInRange(location, length, replacement);
  }

 private:
  // The screen owns this delegate, so it outlives it.
  EntryScreen& screen_;
};

EntryScreen::EntryScreen(std::string text) : text_(std::move(text)) {}

void EntryScreen::SetText(std::string text) {
  text_ = std::move(text);
  // Before LoadView there is no text view; LoadView shows text_ later.
  if (textView_) textView_->SetText(text_);
}

bool EntryScreen::ShouldChangeTextInRange(std::size_t location, std::size_t length,
                                          std::string_view replacement) const {
  // With no limit, or before the view exists, every change is accepted.
  if (maxLength_ <= 0 || !textView_) return true;
  const std::string& current = textView_->Text();
  // Clamping keeps substr from throwing and the range inside the text: with a 10-byte text,
  // location 8 and length 5, the length becomes 2.
  location = std::min(location, current.size());
  length = std::min(length, current.size() - location);
  // Counted in characters, so a multibyte character counts once: with MaxLength 6, replacing 1
  // character of a 5-character text by a 3-character paste leaves 7, and the change is refused.
  const std::size_t after = UIKit::CharacterCount(current) -
                            UIKit::CharacterCount(std::string_view(current).substr(location, length)) +
                            UIKit::CharacterCount(replacement);
  return after <= static_cast<std::size_t>(maxLength_);
}

void EntryScreen::LoadView() {
  auto container = UIKit::MakeView<UIKit::UIView>();
  container->SetBackgroundColor(UIKit::UIColor::WhiteColor());
  textView_ = UIKit::MakeView<UIKit::UITextView>();
  textView_->SetText(text_);
  textView_->SetFont(UIKit::UIFont::SystemFontOfSize(18));
  // Made after the text view and kept in delegate_, so it lives as long as the screen.
  delegate_ = std::make_shared<TextDelegate>(*this);
  textView_->SetDelegate(delegate_);
  // Only the width follows the container; FitTextView sets the height.
  textView_->SetAutoresizingMask(UIKit::UIViewAutoresizingFlexibleWidth);
  container->AddSubview(textView_);
  SetView(std::move(container));
}

void EntryScreen::FitTextView() {
  const bool portrait = !UIKit::UIInterfaceOrientationIsLandscape(InterfaceOrientation());
  auto frame = View()->Bounds();
  // Clamped at 0 so a container shorter than the keyboard's room gives an empty frame, not a
  // negative one; e.g. a portrait height of 480 leaves 264.
  frame.Size.Height = std::max<UIKit::CGFloat>(frame.Height() - (portrait ? KeyboardPortrait : KeyboardLandscape), 0);
  textView_->SetFrame(frame);
}

void EntryScreen::ViewDidAppear(bool animated) {
  UIViewController::ViewDidAppear(animated);
  FitTextView();
  // Focused only after the frame is set, so the text view already has its final size.
  textView_->BecomeFirstResponder();
}

void EntryScreen::ViewDidDisappear(bool animated) {
  UIViewController::ViewDidDisappear(animated);
  // Copied into text_ before the handlers run, so Text() already gives the edited text inside
  // them.
  text_ = textView_->Text();
  onEdit_.Raise();
}

void EntryScreen::DidRotateFromInterfaceOrientation(UIKit::UIInterfaceOrientation fromOrientation) {
  UIViewController::DidRotateFromInterfaceOrientation(fromOrientation);
  FitTextView();
}

}  // namespace TableDialog
