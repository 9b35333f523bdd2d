#pragma once
// Stands in for the platform's person record: a record id given by its
// address book, first and last name, and the phone and e-mail multi-values.
// Values are plain data; share records as std::shared_ptr<const ABPerson>.

#include <memory>
#include <string>

#include "Platform/AddressBook/ABMultiValue.h"

namespace AddressBook {

// The person properties our screens show and read.
enum class ABPersonProperty { FirstName, LastName, Phone, Email };

class ABPerson {
 public:
  int RecordId = 0;  // 0 until an address book takes the record
  std::string FirstName;
  std::string LastName;
  ABMultiValue Phones;
  ABMultiValue Emails;

  // "First Last", or whichever of the two there is.
  std::string CompositeName() const;
  // The multi-value of a list property; null for the names.
  const ABMultiValue* MultiValue(ABPersonProperty property) const noexcept;
  // The value with `identifier` of a list property; null for the names and
  // for an identifier that is not there.
  const std::string* ListValue(ABPersonProperty property, int identifier) const noexcept;
  // The text of a name property (empty for the lists).
  std::string Text(ABPersonProperty property) const;
};

using ABPersonPtr = std::shared_ptr<const ABPerson>;

}  // namespace AddressBook
