#pragma once
// Stands in for the platform's multi-value: a list of labelled text values
// of one person property (phone numbers, e-mail addresses), each with an
// identifier that stays the same for the record's life, whatever is added
// after it. Plain value type; no locking.

#include <optional>
#include <string>
#include <vector>

namespace AddressBook {

// No value has this identifier.
inline constexpr int kABMultiValueInvalidIdentifier = -1;

class ABMultiValue {
 public:
  struct Entry {
    int Identifier;
    std::string Label;
    std::string Value;
  };

  // Appends a value and answers its identifier.
  int Add(std::string value, std::string label = {});
  int Count() const noexcept { return static_cast<int>(entries_.size()); }
  const std::vector<Entry>& Entries() const noexcept { return entries_; }
  // Null for an identifier that is not there.
  const std::string* ValueForIdentifier(int identifier) const noexcept;

 private:
  std::vector<Entry> entries_;
  int nextIdentifier_ = 0;
};

}  // namespace AddressBook
