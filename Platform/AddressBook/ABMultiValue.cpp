/*
 * Hands out the identifiers 0, 1, 2, ... in the order values are added, and finds a value by a
 * linear search over the entries.
 */
#include "Platform/AddressBook/ABMultiValue.h"

namespace AddressBook {

int ABMultiValue::Add(std::string value, std::string label) {
  entries_.push_back({nextIdentifier_, std::move(label), std::move(value)});
  return nextIdentifier_++;
}

const std::string* ABMultiValue::ValueForIdentifier(int identifier) const noexcept {
  for (const auto& entry : entries_) {
    if (entry.Identifier == identifier) return &entry.Value;
  }
  return nullptr;
}

}  // namespace AddressBook
