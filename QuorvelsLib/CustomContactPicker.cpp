/*
 * Builds the shared screen of the phone and e-mail pickers: one section holding the entry row and
 * then the pick row. Tapping the pick row makes a new people picker and presents it. Choosing a
 * person pushes a person view offering names and the screen's property. Tapping a listed value
 * runs ValueChosen, which stores the value and closes the picker. Handlers on the screen's own
 * rows capture it as a plain pointer, and those handed to the picker capture it weakly.
 */
#include "QuorvelsLib/CustomContactPicker.h"

#include "TableDialog/RootElement.h"
#include "TableDialog/Section.h"

namespace QuorvelsLib {

using AddressBook::ABPersonProperty;
using AddressBook::ABPersonPtr;

namespace {

// Entry first, pick row second, in the only section of a root titled with the screen's title.
std::shared_ptr<TableDialog::RootElement> MakeRoot(std::string_view title,
                                                   const std::shared_ptr<TableDialog::EntryElement>& entry,
                                                   const std::shared_ptr<TableDialog::StyledStringElement>& pick) {
  auto section = std::make_shared<TableDialog::Section>();
  section->Add(entry);
  section->Add(pick);
  auto root = std::make_shared<TableDialog::RootElement>(std::string(title));
  root->Add(section);
  return root;
}

}  // namespace

// Makes the entry row, with the caption and starting value, and the pick row, then delegates so
// that MakeRoot and the members share the same two rows.
CustomContactPicker::CustomContactPicker(Texts texts, ABPersonProperty property, std::string value)
    : CustomContactPicker(texts, property,
                          std::make_shared<TableDialog::EntryElement>(std::string(texts.Caption), std::string(),
                                                                      std::move(value)),
                          std::make_shared<TableDialog::StyledStringElement>(std::string(ContactPickerTexts::kPickCaption))) {}

CustomContactPicker::CustomContactPicker(Texts texts, ABPersonProperty property,
                                         std::shared_ptr<TableDialog::EntryElement> entry,
                                         std::shared_ptr<TableDialog::StyledStringElement> pickButton)
    : DialogViewController(MakeRoot(texts.Title, entry, pickButton), true),
      property_(property),
      entry_(std::move(entry)),
      pickButton_(std::move(pickButton)) {
  // Seeds the result from the entry row; an entry with no value gives the empty string.
  result_.Value = entry_->Value().value_or(std::string());
  // The rows' handlers hold the screen only as a plain pointer; a caller may
  // keep the rows longer, so the destructor takes the handlers off.
  entryChanged_ = entry_->Changed().Add([this] { result_.Value = entry_->Value().value_or(std::string()); });
  pickButton_->SetAccessory(UIKit::UITableViewCellAccessoryType::DisclosureIndicator);
  pickTapped_ = pickButton_->Tapped().Add([this] {
    ShowPeoplePicker();
    // ShowPeoplePicker only builds the picker; it is presented here, modally over this screen.
    PresentModalViewController(peoplePicker_, true);
  });
}

CustomContactPicker::~CustomContactPicker() {
  entry_->Changed().Remove(entryChanged_);
  pickButton_->Tapped().Remove(pickTapped_);
}

void CustomContactPicker::ShowPeoplePicker() {
  // A fresh delegate and picker each time the row is tapped, so nothing from an earlier opening
  // carries over.
  pickerDelegate_ = std::make_shared<PickerDelegate>();
  peoplePicker_ = std::make_shared<AddressBookUI::ABPeoplePickerNavigationController>();
  peoplePicker_->SetDelegate(pickerDelegate_);
  // Requires the screen to be owned by a shared_ptr; the weak capture lets the picker's handlers
  // find the screen gone and do nothing.
  std::weak_ptr<CustomContactPicker> self = std::static_pointer_cast<CustomContactPicker>(shared_from_this());
  peoplePicker_->SetSelectPerson([self](const ABPersonPtr& person) {
    const auto screen = self.lock();
    if (!screen) return;
    screen->personView_ = std::make_shared<AddressBookUI::ABPersonViewController>();
    screen->personView_->SetDisplayedPerson(person);
    screen->personView_->SetDisplayedProperties(
        {ABPersonProperty::FirstName, ABPersonProperty::LastName, screen->property_});
    screen->personView_->SetPerformDefaultAction([self](const ABPersonPtr& chosen, ABPersonProperty property, int id) {
      if (const auto owner = self.lock()) owner->ValueChosen(chosen, property, id);
    });
    screen->peoplePicker_->PushViewController(screen->personView_, true);
  });
  peoplePicker_->SetCancelled([self] {
    const auto screen = self.lock();
    if (!screen) return;
    // First dismisses anything the picker itself presents, then the picker, without animation.
    if (screen->peoplePicker_->ModalViewController()) screen->peoplePicker_->DismissModalViewControllerAnimated(true);
    screen->DismissModalViewControllerAnimated(false);
  });
}

void CustomContactPicker::ValueChosen(const ABPersonPtr& person, ABPersonProperty property, int identifier) {
  // Only the lists hold values to take; a name tapped is ignored.
  const std::string* value = person ? person->ListValue(property, identifier) : nullptr;
  // A tap on a name leaves the result and the entry row untouched.
  if (!value) return;
  result_.Value = *value;
  result_.Person = person;
  entry_->SetValue(*value);
  // Closes the presented picker, with the pushed person view, at once.
  DismissModalViewControllerAnimated(false);
}

}  // namespace QuorvelsLib
