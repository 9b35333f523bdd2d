/*
 * Binds a UIComboBox to a dialog entry row: the combo box serves as the row's text field, and its
 * picks become the row's value. Selecting the row does three things in order: it follows the
 * dialog, places the picker in the dialog's container view, and swaps in the Done button. Hiding
 * the picker restores the saved right button. The dialog's disappearing event hides an open
 * picker, and the destructor unhooks the handlers the row added.
 */
#include "QuorvelsLib/ComboBoxElement.h"

#include "Platform/UIKit/UINavigationItem.h"
#include "QuorvelsLib/ComboBoxTexts.h"

namespace QuorvelsLib {

ComboBoxElement::ComboBoxElement(std::optional<std::string> caption, std::vector<Foundation::AnyValue> items,
                                 std::optional<std::string> displayMember)
    : EntryElement(std::move(caption), std::string(), std::string()),
      comboBox_(UIKit::MakeView<UIComboBox>(UIKit::CGRect{})) {
  comboBox_->SetItems(std::move(items));
  comboBox_->SetDisplayMember(std::move(displayMember));
  comboBox_->SetBorderStyle(UIKit::UITextBorderStyle::None);
  comboBox_->SetTextAlignment(UIKit::UITextAlignment::Right);
  // The combo box may outlive the row (its cell holds it): the destructor
  // takes these handlers, which hold the row as a plain pointer, away.
  hidingToken_ = comboBox_->PickerHiding().Add([this] { RestoreRightButton(); });
  // Each ValueChanged copies the combo box's text into the row's value, so the value follows the
  // field's text.
  valueToken_ = comboBox_->ValueChanged().Add([this] { SetValue(comboBox_->Text()); });
  // Set after the display member, so the text is what the rows show.
  comboBox_->SetText(comboBox_->Picker()->SelectedText());
  // Seeds the row's value from that initial text, so value and field agree before any pick.
  SetValue(comboBox_->Text());
  SetTextAlignment(UIKit::UITextAlignment::Center);
}

ComboBoxElement::~ComboBoxElement() {
  comboBox_->PickerHiding().Remove(hidingToken_);
  comboBox_->ValueChanged().Remove(valueToken_);
  // Only a dialog that is still alive is unhooked.
  if (const auto container = container_.lock()) container->ViewDisappearing().Remove(disappearingToken_);
}

void ComboBoxElement::FollowDialog(TableDialog::DialogViewController& dialog) {
  // Drops the handler on the previously followed dialog first, so at most one dialog can hide this
  // row's picker.
  if (const auto old = container_.lock()) old->ViewDisappearing().Remove(disappearingToken_);
  container_ = std::static_pointer_cast<TableDialog::DialogViewController>(dialog.shared_from_this());
  // The handler holds the row weakly, so a dialog outliving the row does not keep it alive and
  // then finds nothing to hide.
  std::weak_ptr<ComboBoxElement> self = std::static_pointer_cast<ComboBoxElement>(shared_from_this());
  disappearingToken_ = dialog.ViewDisappearing().Add([self](TableDialog::DialogViewController&) {
    // Or the picker would stay over the next screen, its Done button gone.
    const auto element = self.lock();
    // Skips a picker that is hidden or already hiding, so HidePicker is not started twice.
    if (element && element->comboBox_->PickerVisible() && !element->comboBox_->Hiding()) {
      element->comboBox_->HidePicker();
    }
  });
}

void ComboBoxElement::RestoreRightButton() {
  // Puts back the button saved in Selected, which is null when the bar had none.
  if (const auto container = container_.lock()) container->NavigationItem()->SetRightBarButtonItem(previousRightButton_);
}

std::shared_ptr<UIKit::UITableViewCell> ComboBoxElement::GetCell(TableDialog::DialogViewController& dialog,
                                                                 UIKit::UITableView& tableView) {
  // Each cell request re-aims the picker at the dialog's current container.
  PlacePickerIn(dialog);
  return EntryElement::GetCell(dialog, tableView);
}

void ComboBoxElement::PlacePickerIn(TableDialog::DialogViewController& dialog) {
  UIKit::UIView* container = dialog.View()->Superview();
  // A dialog view not yet in a hierarchy gives a null host.
  comboBox_->SetViewForPicker(container ? container->SharedView() : nullptr);
}

std::shared_ptr<UIKit::UITextField> ComboBoxElement::CreateTextField(const UIKit::CGRect& frame) {
  comboBox_->SetFrame(frame);
  // Hands the base class the one combo box made in the constructor, resized to the frame, so every
  // cell shows the same field.
  return comboBox_;
}

void ComboBoxElement::Selected(TableDialog::DialogViewController& dialog, UIKit::UITableView& tableView,
                               UIKit::NSIndexPath path) {
  FollowDialog(dialog);
  // A pushed dialog makes its cells before its view is in the navigation's,
  // so the container is only sure now.
  PlacePickerIn(dialog);
  EntryElement::Selected(dialog, tableView, path);
  comboBox_->ShowPicker();
  const auto& item = dialog.NavigationItem();
  // On a second selection with Done still up, Done is not saved as the previous button; otherwise
  // restoring would leave Done in the bar.
  if (item->RightBarButtonItem() != doneButton_) previousRightButton_ = item->RightBarButtonItem();
  // Made once and reused; the button holds the row weakly, so the bar does not keep the row alive.
  if (!doneButton_) {
    std::weak_ptr<ComboBoxElement> self = std::static_pointer_cast<ComboBoxElement>(shared_from_this());
    doneButton_ = std::make_shared<UIKit::UIBarButtonItem>(
        std::string(ComboBoxTexts::kDoneCaption), UIKit::UIBarButtonItemStyle::Bordered, [self](UIKit::UIBarButtonItem&) {
          if (const auto element = self.lock()) {
            element->comboBox_->HidePicker();
            element->RestoreRightButton();
          }
        });
  }
  item->SetRightBarButtonItem(doneButton_);
}

void ComboBoxElement::Deselected(TableDialog::DialogViewController& dialog, UIKit::UITableView& tableView,
                                 UIKit::NSIndexPath path) {
  EntryElement::Deselected(dialog, tableView, path);
  // Hiding fires PickerHiding, whose handler from the constructor restores the previous right
  // button.
  comboBox_->HidePicker();
}

}  // namespace QuorvelsLib
