#pragma once
// Stands in for the platform's address book: the people of contacts.json in
// the app root, read when the book is made, plus those added to it.
//
// contacts.json is a JSON object {"people": [person, ...]}, each person an
// object with optional "firstName" and "lastName" texts and optional
// "phones" and "emails" lists of {"label": text, "value": text} objects (a
// plain text counts as a value without label). A missing file is an empty
// book; a file that cannot be read or parsed, or has the wrong shape, is
// logged and the book stays empty (nothing from it is kept). Persons get the
// record ids 1, 2, ... in file order, then in the order they are added.
//
// Main thread only (as the platform's book object is per thread).

#include <filesystem>
#include <string_view>
#include <vector>

#include "Platform/AddressBook/ABPerson.h"

namespace AddressBook {

class ABAddressBook {
 public:
  static constexpr std::string_view kFileName = "contacts.json";

  // The book of the app root's contacts.json.
  ABAddressBook();
  // The book of `file`.
  explicit ABAddressBook(const std::filesystem::path& file);
  // The book of the JSON text (what the file would hold); for tests and
  // fuzzing. A malformed text is logged and gives an empty book.
  static ABAddressBook FromJson(std::string_view text);

  const std::vector<ABPersonPtr>& People() const noexcept { return people_; }
  // Gives the person the next record id and answers the stored record.
  ABPersonPtr AddPerson(ABPerson person);
  // Null when there is no person with the id.
  ABPersonPtr PersonWithRecordId(int recordId) const;

 private:
  struct Empty {};
  explicit ABAddressBook(Empty) {}
  void Load(std::string_view text, std::string_view source);

  std::vector<ABPersonPtr> people_;
  int nextRecordId_ = 1;
};

}  // namespace AddressBook
