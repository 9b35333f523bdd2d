#pragma once
// The people-picker delegate of the custom pickers: the picker always goes
// on after a person or a value is chosen (the screens act on the choice).

#include "Platform/AddressBookUI/ABPeoplePickerNavigationController.h"

namespace QuorvelsLib {

class PickerDelegate : public AddressBookUI::ABPeoplePickerNavigationControllerDelegate {
 public:
  bool ShouldContinueAfterSelectingPerson(AddressBookUI::ABPeoplePickerNavigationController&,
                                          const AddressBook::ABPersonPtr&) override {
    return true;
  }
  bool ShouldContinueAfterSelectingPerson(AddressBookUI::ABPeoplePickerNavigationController&,
                                          const AddressBook::ABPersonPtr&, AddressBook::ABPersonProperty,
                                          int) override {
    return true;
  }
};

}  // namespace QuorvelsLib
