/*
 * Reads a person's fields by property. ListValue goes through MultiValue, so a name property gives
 * null there, and Text gives an empty string for the two list properties.
 */
#include "Platform/AddressBook/ABPerson.h"

namespace AddressBook {

std::string ABPerson::CompositeName() const {
  // With one name empty no space is added, and both empty give an empty string.
  if (FirstName.empty()) return LastName;
  if (LastName.empty()) return FirstName;
  return FirstName + " " + LastName;
}

const ABMultiValue* ABPerson::MultiValue(ABPersonProperty property) const noexcept {
  switch (property) {
    case ABPersonProperty::Phone: return &Phones;
    case ABPersonProperty::Email: return &Emails;
    default: return nullptr;
  }
}

const std::string* ABPerson::ListValue(ABPersonProperty property, int identifier) const noexcept {
  const ABMultiValue* values = MultiValue(property);
  return values ? values->ValueForIdentifier(identifier) : nullptr;
}

std::string ABPerson::Text(ABPersonProperty property) const {
  switch (property) {
    case ABPersonProperty::FirstName: return FirstName;
    case ABPersonProperty::LastName: return LastName;
    default: return {};
  }
}

}  // namespace AddressBook
