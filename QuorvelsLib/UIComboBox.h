#pragma once
// A text field that never takes the keyboard: a touch on it slides its
// picker (a PickerView with a close button in its top right corner) up from
// the bottom of the host view over 0.3 s, and the row picked there is
// written into the field. The host is ViewForPicker, or the field's own
// superview when that is null; with neither, showing logs a line and does
// nothing.
//
// States: PickerVisible from the start of a show until a hide has finished
// sliding out (then the picker leaves the host); Hiding while it slides out.
// A second hide while one slides out only raises PickerHiding again. A show
// while a hide slides out cancels that hide: the picker slides up again and
// the cancelled hide's end does nothing. Showing also takes the keyboard
// away from whatever has it in the key window.
//
// Events (each raised only when it has handlers): PickerShowing at every
// show, PickerHiding at every hide (also the ignored ones), ValueChanged
// when a pick changes the field's text (exact comparison).
//
// Made with std::make_shared. Main thread only. The picker and its close
// button may outlive the field (a caller can hold them); once the field is
// gone they leave the host and no longer answer for it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UITextField.h"
#include "QuorvelsLib/PickerView.h"
#include "TableDialog/EventHandlers.h"

namespace QuorvelsLib {

class UIComboBox : public UIKit::UITextField {
 public:
  static constexpr double kSlideSeconds = 0.3;

  explicit UIComboBox(UIKit::ViewKey key, const UIKit::CGRect& frame);
  // Takes the picker out of its host, and its handlers (which hold the
  // field as a plain pointer) off the picker and the close button.
  ~UIComboBox() override;

  const std::shared_ptr<PickerView>& Picker() const noexcept { return picker_; }
  const std::shared_ptr<UIKit::UIButton>& CloseButton() const noexcept { return closeButton_; }
  // Not owned; null: the superview.
  std::shared_ptr<UIKit::UIView> ViewForPicker() const { return viewForPicker_.lock(); }
  void SetViewForPicker(const std::shared_ptr<UIKit::UIView>& view) { viewForPicker_ = view; }

  TableDialog::EventHandlers<>& ValueChanged() noexcept { return valueChanged_; }
  TableDialog::EventHandlers<>& PickerHiding() noexcept { return pickerHiding_; }
  TableDialog::EventHandlers<>& PickerShowing() noexcept { return pickerShowing_; }
  bool PickerVisible() const noexcept { return pickerVisible_; }
  bool Hiding() const noexcept { return hiding_; }

  // The picker's items and display member.
  const std::vector<Foundation::AnyValue>& Items() const noexcept { return picker_->Items(); }
  void SetItems(std::vector<Foundation::AnyValue> items) { picker_->SetItems(std::move(items)); }
  const std::optional<std::string>& DisplayMember() const noexcept { return picker_->DisplayMember(); }
  void SetDisplayMember(std::optional<std::string> member) { picker_->SetDisplayMember(std::move(member)); }
  Foundation::AnyValue SelectedItem() const { return picker_->SelectedItem(); }

  void ShowPicker();
  void HidePicker();

  bool CanBecomeFirstResponder() const override { return false; }
  void LayoutSubviews() override;
  // The ends of the slides (animation id, finished).
  void FadeInDidFinish(const std::string& animationId, bool finished);
  void FadeOutDidFinish(const std::string& animationId, bool finished);

 private:
  std::shared_ptr<UIKit::UIView> Host() const;
  // Full width at the bottom of `host`, the close button at its top right.
  void LayoutPicker(UIKit::UIView& host);
  void OnPickerChanged();

  std::shared_ptr<PickerView> picker_;
  std::shared_ptr<UIKit::UIButton> closeButton_;
  std::weak_ptr<UIKit::UIView> viewForPicker_;
  TableDialog::EventToken pickerChangedToken_ = 0;
  int closeTarget_ = 0;
  TableDialog::EventHandlers<> valueChanged_;
  TableDialog::EventHandlers<> pickerHiding_;
  TableDialog::EventHandlers<> pickerShowing_;
  bool pickerVisible_ = false;
  bool hiding_ = false;
  // Names the latest slide out, so the end of a cancelled one is ignored.
  std::string hideAnimationId_;
  unsigned hideCount_ = 0;
};

}  // namespace QuorvelsLib
