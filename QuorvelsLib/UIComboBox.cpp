/*
 * Builds the field with its picker and close button, and slides the picker up and down over a host
 * view. A touch down on the field calls ShowPicker, which puts the picker just below the host's
 * bottom edge and animates it up. FadeInDidFinish then makes the picker first responder. The close
 * button calls HidePicker, which animates the picker down under a fresh id. FadeOutDidFinish
 * removes the picker only while hiding_ is set and that id is still the latest. pickerVisible_ and
 * hiding_ are shared by these steps and by LayoutSubviews.
 */
#include "QuorvelsLib/UIComboBox.h"

#include "Platform/Foundation/Log.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIWindow.h"
#include "QuorvelsLib/ComboBoxTexts.h"

namespace QuorvelsLib {

using UIKit::CGFloat;
using UIKit::CGRect;

namespace {

// Answers no to editing for every combo box (the field shows no keyboard).
class NeverEdit : public UIKit::UITextFieldDelegate {
 public:
  // Refusing to begin editing keeps the field from editing, so no keyboard comes up for it.
  bool ShouldBeginEditing(UIKit::UITextField&) override { return false; }
};

// One delegate is made once and given to every combo box.
const std::shared_ptr<NeverEdit>& SharedNeverEdit() {
  static const auto delegate = std::make_shared<NeverEdit>();
  return delegate;
}

}  // namespace

// The close button keeps its 31 by 32 size; LayoutPicker only moves it.
UIComboBox::UIComboBox(UIKit::ViewKey key, const CGRect& frame)
    : UITextField(key, frame),
      picker_(UIKit::MakeView<PickerView>()),
      closeButton_(UIKit::MakeView<UIKit::UIButton>(CGRect{0, 0, 31, 32})) {
  SetBorderStyle(UIKit::UITextBorderStyle::RoundedRect);
  // The field owns the picker and its button, whose handlers hold it only
  // as a plain pointer; the destructor takes them off.
  AddTarget(UIKit::UIControlEventTouchDown, [this](UIKit::UIControl&) { ShowPicker(); });
  SetDelegate(SharedNeverEdit());
  pickerChangedToken_ = picker_->SelectedIndexChanged().Add([this] { OnPickerChanged(); });
  closeButton_->SetImage(UIKit::UIImage::FromBundle(ComboBoxTexts::kCloseImage), UIKit::UIControlStateNormal);
  // The target's id is kept so the destructor can take exactly this handler off.
  closeTarget_ = closeButton_->AddTarget(UIKit::UIControlEventTouchDown, [this](UIKit::UIControl&) { HidePicker(); });
  picker_->AddSubview(closeButton_);
}

// The handlers capture `this` as a plain pointer. They come off before the picker leaves its host,
// so a picker or button kept alive by a caller never calls into a destroyed field.
UIComboBox::~UIComboBox() {
  picker_->SelectedIndexChanged().Remove(pickerChangedToken_);
  closeButton_->RemoveTarget(closeTarget_);
  picker_->RemoveFromSuperview();
}

// Answers ViewForPicker while that view lives, otherwise the superview, or null with neither.
std::shared_ptr<UIKit::UIView> UIComboBox::Host() const {
  if (auto host = viewForPicker_.lock()) return host;
  return Superview() ? Superview()->SharedView() : nullptr;
}

void UIComboBox::LayoutSubviews() {
  UITextField::LayoutSubviews();
  // A picker that is up stays at the bottom of its host.
  if (!pickerVisible_ || hiding_) return;
  // This is skipped while hiding, because laying out would put the picker back at its shown place
  // mid-slide.
  if (const auto host = Host()) LayoutPicker(*host);
}

// The picker keeps its current height. For example, a 320 by 480 host and a 216-high picker give
// the frame (0, 264, 320, 216), and the close button sits at x 288 on the picker's top edge.
void UIComboBox::LayoutPicker(UIKit::UIView& host) {
  const CGRect bounds = host.Bounds();
  const CGFloat height = picker_->Frame().Height();
  picker_->SetFrame({0, bounds.Height() - height, bounds.Width(), height});
  const CGRect pickerBounds = picker_->Bounds();
  closeButton_->SetFrame({pickerBounds.Width() - 32, pickerBounds.Y(), closeButton_->Frame().Width(),
                          closeButton_->Frame().Height()});
  picker_->BringSubviewToFront(closeButton_.get());
}

void UIComboBox::ShowPicker() {
  // Raised before the host check, so handlers run even when the show then only logs.
  if (pickerShowing_.HasHandlers()) pickerShowing_.Raise();
  const auto host = Host();
  if (!host) {
    Foundation::Log(ComboBoxTexts::kLogNoHost);
    return;
  }
  // A hide still sliding out is cancelled (its end is ignored).
  hiding_ = false;
  // With the id cleared, the pending hide's end no longer matches and is ignored.
  hideAnimationId_.clear();
  LayoutPicker(*host);
  pickerVisible_ = true;
  const CGRect bounds = host->Bounds();
  const CGFloat height = picker_->Frame().Height();
  // This is the start of the slide: just below the host's bottom edge. The frame set inside the
  // animation block below is the end, at the bottom of the host.
  picker_->SetFrame({0, bounds.Height(), bounds.Width(), height});

  UIKit::UIView::BeginAnimations(std::string(ComboBoxTexts::kShowAnimation));
  UIKit::UIView::SetAnimationDuration(kSlideSeconds);
  UIKit::UIView::SetAnimationDelegate(std::static_pointer_cast<UIComboBox>(SharedView()), &UIComboBox::FadeInDidFinish);
  host->AddSubview(picker_);
  // Takes the keyboard away from whatever has it.
  if (auto* window = UIKit::UIWindow::KeyWindow()) {
    if (const auto responder = window->FirstResponder()) responder->ResignFirstResponder();
  }
  picker_->SetFrame({picker_->Frame().X(), bounds.Height() - height, picker_->Frame().Width(), height});
  UIKit::UIView::CommitAnimations();
}

// Does nothing when a hide began before the show finished sliding.
void UIComboBox::FadeInDidFinish(const std::string&, bool) {
  if (!pickerVisible_ || hiding_) return;
  picker_->BecomeFirstResponder();
  picker_->BringSubviewToFront(closeButton_.get());
}

void UIComboBox::HidePicker() {
  // Raised before the checks, so an ignored hide still raises PickerHiding.
  if (pickerHiding_.HasHandlers()) pickerHiding_.Raise();
  if (hiding_ || !pickerVisible_) return;
  const auto host = Host();
  if (!host) return;
  hiding_ = true;
  // Each hide gets a new id ending in a count, such as kHideAnimation followed by " 1", then " 2".
  hideAnimationId_ = std::string(ComboBoxTexts::kHideAnimation) + " " + std::to_string(++hideCount_);
  UIKit::UIView::BeginAnimations(hideAnimationId_);
  UIKit::UIView::SetAnimationDuration(kSlideSeconds);
  UIKit::UIView::SetAnimationDelegate(std::static_pointer_cast<UIComboBox>(SharedView()), &UIComboBox::FadeOutDidFinish);
  const CGRect frame = picker_->Frame();
  picker_->SetFrame({0, host->Bounds().Height(), frame.Width(), frame.Height()});
  UIKit::UIView::CommitAnimations();
}

// Suppose hide 1, then a show, then hide 2. The end of hide 1 carries the id ending in 1 while
// hideAnimationId_ ends in 2, so the picker stays until hide 2 ends.
void UIComboBox::FadeOutDidFinish(const std::string& animationId, bool) {
  if (!hiding_ || animationId != hideAnimationId_) return;
  picker_->RemoveFromSuperview();
  pickerVisible_ = false;
  hiding_ = false;
}

void UIComboBox::OnPickerChanged() {
  // The old text is copied before SetText so the change can be detected.
  const std::string old = Text();
  SetText(picker_->SelectedText());
  // Picking a row whose text equals the current text raises nothing.
  if (valueChanged_.HasHandlers() && Text() != old) valueChanged_.Raise();
}

}  // namespace QuorvelsLib
