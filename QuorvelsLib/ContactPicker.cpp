/*
 * Wraps the address book's people picker and person view as static, one-at-a-time operations. The
 * last picker and person view live in function-local statics shared by every call. PickPerson
 * fills the picker slot and clears it on cancel. PickValue chains a person view onto the picker
 * that PickPerson made, so its result flows through PickPerson's callback. FindByPhone and
 * CleanPhone compare numbers by their digits alone.
 */
#include "QuorvelsLib/ContactPicker.h"

#include <algorithm>

#include "Platform/AddressBook/ABAddressBook.h"
#include "Platform/Foundation/Contracts.h"
#include "Platform/Foundation/Log.h"
#include "QuorvelsLib/ContactPickerTexts.h"

namespace QuorvelsLib {

using AddressBook::ABPersonProperty;
using AddressBook::ABPersonPtr;
using AddressBookUI::ABPeoplePickerNavigationController;
using AddressBookUI::ABPersonViewController;

namespace {

std::shared_ptr<ABPeoplePickerNavigationController>& CurrentPicker() {
  static std::shared_ptr<ABPeoplePickerNavigationController> picker;
  return picker;
}

std::shared_ptr<ABPersonViewController>& CurrentPersonView() {
  static std::shared_ptr<ABPersonViewController> view;
  return view;
}

}  // namespace

const std::shared_ptr<ABPeoplePickerNavigationController>& ContactPicker::Picker() {
  Foundation::AssertMainThread();
  return CurrentPicker();
}

const std::shared_ptr<ABPersonViewController>& ContactPicker::PersonView() {
  Foundation::AssertMainThread();
  return CurrentPersonView();
}

void ContactPicker::PickPerson(UIKit::UIViewController& parent, PersonCallback callback) {
  // Only a stored picker that is appearing or visible blocks the call; a stored picker in any
  // other state is replaced below.
  if (const auto& up = CurrentPicker(); up && up->IsAppearingOrVisible()) {
    Foundation::Log(ContactPickerTexts::kLogPickerUp);
    if (callback) callback(nullptr);
    return;
  }
  auto picker = std::make_shared<ABPeoplePickerNavigationController>();
  CurrentPicker() = picker;
  picker->SetSelectPerson([callback](const ABPersonPtr& person) {
    if (callback) callback(person);
  });
  std::weak_ptr<ABPeoplePickerNavigationController> weak = picker;
  // Captures the picker weakly, which avoids a cycle between the picker and the handler it stores.
  picker->SetCancelled([weak, callback] {
    const auto cancelled = weak.lock();
    if (!cancelled) return;
    cancelled->DismissModalViewControllerAnimated(true);
    // Clears the slot only if no newer picker has replaced this one.
    if (CurrentPicker() == cancelled) CurrentPicker().reset();
    if (callback) callback(nullptr);
  });
  // Registers a handler that does nothing with taps on a person's properties.
  picker->SetPerformAction([](const ABPersonPtr&, ABPersonProperty, int) {});
  parent.PresentModalViewController(picker, true);
}

void ContactPicker::PickValue(UIKit::UIViewController& parent, ValueCallback callback) {
  PickPerson(parent, [callback](const ABPersonPtr& person) {
    if (!person) {
      if (callback) callback(std::nullopt);
      return;
    }
    auto view = std::make_shared<ABPersonViewController>();
    CurrentPersonView() = view;
    view->SetDisplayedPerson(person);
    // Only names and phone numbers are shown, so only a phone entry can yield a value.
    view->SetDisplayedProperties({ABPersonProperty::FirstName, ABPersonProperty::LastName, ABPersonProperty::Phone});
    view->SetPerformDefaultAction([callback](const ABPersonPtr& chosen, ABPersonProperty property, int identifier) {
      // Only the lists hold values to hand out; a name tapped is ignored.
      const std::string* value = chosen ? chosen->ListValue(property, identifier) : nullptr;
      if (value && callback) callback(*value);
    });
    // The view is pushed onto the picker now in the slot; with an empty slot nothing is shown and
    // the callback is not reached.
    if (const auto& picker = CurrentPicker()) picker->PushViewController(view, true);
  });
}

// Keeps ASCII digits only: "+1 (555) 123-4567" gives "15551234567", and a text with no digits
// gives the empty string.
std::string ContactPicker::CleanPhone(std::string_view text) {
  std::string digits;
  for (const char c : text) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  return digits;
}

std::vector<ABPersonPtr> ContactPicker::FindByPhone(std::string_view text) {
  const std::string wanted = CleanPhone(text);
  const AddressBook::ABAddressBook book;
  std::vector<ABPersonPtr> found;
  for (const auto& person : book.People()) {
    const auto& phones = person->Phones.Entries();
    const bool matches = std::any_of(phones.begin(), phones.end(), [&](const auto& entry) {
      const std::string number = CleanPhone(entry.Value);
      // Containment works either way: the search "555-1234" ("5551234") matches a stored "+1 555
      // 1234" ("15551234"), and the search "15551234" matches a stored "5551234".
      return !number.empty() &&
             (number.find(wanted) != std::string::npos || wanted.find(number) != std::string::npos);
    });
    // A person already kept, compared by RecordId, is not added again.
    const bool known = std::any_of(found.begin(), found.end(),
                                   [&](const ABPersonPtr& kept) { return kept->RecordId == person->RecordId; });
    if (matches && !known) found.push_back(person);
  }
  return found;
}

}  // namespace QuorvelsLib
