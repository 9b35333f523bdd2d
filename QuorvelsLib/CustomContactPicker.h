#pragma once
// What the phone and e-mail pickers share: a pushed dialog screen with an
// entry row for the value and a row that opens the address book. Typed text
// becomes Result().Value when the entry row reports a change (when editing
// ends); a value tapped in a person of the address book overwrites it, also
// in the entry row, sets Result().Person and closes the address book at
// once. Cancel in the address book closes it and keeps the result.
//
// Made with std::make_shared. Main thread only.

#include <memory>
#include <string>
#include <string_view>

#include "Platform/AddressBook/ABPerson.h"
#include "Platform/AddressBookUI/ABPeoplePickerNavigationController.h"
#include "Platform/AddressBookUI/ABPersonViewController.h"
#include "QuorvelsLib/ContactPickerTexts.h"
#include "QuorvelsLib/PickerDelegate.h"
#include "TableDialog/DialogViewController.h"
#include "TableDialog/EntryElement.h"
#include "TableDialog/StyledStringElement.h"

namespace QuorvelsLib {

// The outcome of a custom picker.
struct CustomPickerResult {
  AddressBook::ABPersonPtr Person;  // none until a value is taken from the book
  std::string Value;
};

class CustomContactPicker : public TableDialog::DialogViewController {
 public:
  ~CustomContactPicker() override;

  const std::shared_ptr<TableDialog::EntryElement>& Entry() const noexcept { return entry_; }
  const std::shared_ptr<TableDialog::StyledStringElement>& PickButton() const noexcept { return pickButton_; }
  const CustomPickerResult& Result() const noexcept { return result_; }
  // Made each time the address book opens (null before).
  const std::shared_ptr<AddressBookUI::ABPeoplePickerNavigationController>& PeoplePicker() const noexcept {
    return peoplePicker_;
  }
  const std::shared_ptr<AddressBookUI::ABPersonViewController>& PersonView() const noexcept { return personView_; }

  // Makes the people picker (not yet shown).
  void ShowPeoplePicker();

 protected:
  struct Texts {
    std::string_view Title;
    std::string_view Caption;
  };
  // `property` is the list the person view offers (phone or e-mail).
  CustomContactPicker(Texts texts, AddressBook::ABPersonProperty property, std::string value);

 private:
  CustomContactPicker(Texts texts, AddressBook::ABPersonProperty property,
                      std::shared_ptr<TableDialog::EntryElement> entry,
                      std::shared_ptr<TableDialog::StyledStringElement> pickButton);
  void ValueChosen(const AddressBook::ABPersonPtr& person, AddressBook::ABPersonProperty property, int identifier);

  AddressBook::ABPersonProperty property_;
  std::shared_ptr<TableDialog::EntryElement> entry_;
  std::shared_ptr<TableDialog::StyledStringElement> pickButton_;
  TableDialog::EventToken entryChanged_ = 0;
  TableDialog::EventToken pickTapped_ = 0;
  CustomPickerResult result_;
  std::shared_ptr<PickerDelegate> pickerDelegate_;
  std::shared_ptr<AddressBookUI::ABPeoplePickerNavigationController> peoplePicker_;
  std::shared_ptr<AddressBookUI::ABPersonViewController> personView_;
};

}  // namespace QuorvelsLib
