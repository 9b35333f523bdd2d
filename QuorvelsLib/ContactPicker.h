#pragma once
// Takes a person or a phone number from the address book
// (Platform/AddressBook): PickPerson presents the people picker over a
// screen and reports the person tapped; PickValue then shows that person's
// names and phone numbers and reports the number tapped. FindByPhone
// searches the book by a phone-number text.
//
// One picker at a time: a PickPerson while one is still up is refused (a
// log line, and its callback gets none at once). Cancel dismisses the
// picker and reports none, once. A chosen person leaves the picker up: the
// caller dismisses it. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/AddressBook/ABPerson.h"
#include "Platform/AddressBookUI/ABPeoplePickerNavigationController.h"
#include "Platform/AddressBookUI/ABPersonViewController.h"
#include "Platform/UIKit/UIViewController.h"

namespace QuorvelsLib {

class ContactPicker {
 public:
  ContactPicker() = delete;

  using PersonCallback = std::function<void(const AddressBook::ABPersonPtr&)>;
  using ValueCallback = std::function<void(const std::optional<std::string>&)>;

  // The picker presented last (null before the first, and after a cancel).
  static const std::shared_ptr<AddressBookUI::ABPeoplePickerNavigationController>& Picker();
  // The person view of the last PickValue.
  static const std::shared_ptr<AddressBookUI::ABPersonViewController>& PersonView();

  static void PickPerson(UIKit::UIViewController& parent, PersonCallback callback);
  // The text of the phone number tapped; none on cancel. A tap on a name
  // does nothing.
  static void PickValue(UIKit::UIViewController& parent, ValueCallback callback);

  // The people with a phone number that, in digits only, contains the
  // search's digits or is contained in them; each person once, in book
  // order. Numbers without digits match nothing; a search without digits
  // matches everyone with a number.
  static std::vector<AddressBook::ABPersonPtr> FindByPhone(std::string_view text);
  static std::vector<AddressBook::ABPersonPtr> FindByPhoneNumber(std::string_view text) { return FindByPhone(text); }

  // The digits of a phone-number text.
  static std::string CleanPhone(std::string_view text);
};

}  // namespace QuorvelsLib
