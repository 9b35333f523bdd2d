// Feeds arbitrary bytes to the address book as its contacts.json text: no
// crash, no hang, no leak. A text the book takes gives records numbered 1, 2,
// ... in order, each with distinct value identifiers that find their values;
// anything else leaves the book empty.

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "Platform/AddressBook/ABAddressBook.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckValues(const AddressBook::ABMultiValue& values) {
  std::set<int> identifiers;
  for (const auto& entry : values.Entries()) {
    Check(identifiers.insert(entry.Identifier).second);
    const std::string* found = values.ValueForIdentifier(entry.Identifier);
    Check(found && *found == entry.Value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto book =
      AddressBook::ABAddressBook::FromJson(std::string_view(reinterpret_cast<const char*>(data), size));
  int expected = 1;
  for (const auto& person : book.People()) {
    Check(person->RecordId == expected++);
    CheckValues(person->Phones);
    CheckValues(person->Emails);
  }
  return 0;
}
