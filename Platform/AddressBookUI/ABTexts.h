#pragma once
// The texts of the address-book screens.

#include <string_view>

#include "Platform/AddressBook/ABPerson.h"

namespace AddressBookUI::ABTexts {

inline constexpr std::string_view kPeopleTitle = "All Contacts";
inline constexpr std::string_view kPersonTitle = "Info";
// A person with neither name.
inline constexpr std::string_view kNoName = "No Name";

// The caption of a value row without a label of its own.
constexpr std::string_view PropertyCaption(AddressBook::ABPersonProperty property) {
  switch (property) {
    case AddressBook::ABPersonProperty::FirstName: return "first";
    case AddressBook::ABPersonProperty::LastName: return "last";
    case AddressBook::ABPersonProperty::Phone: return "phone";
    case AddressBook::ABPersonProperty::Email: return "email";
  }
  return {};
}

}  // namespace AddressBookUI::ABTexts
