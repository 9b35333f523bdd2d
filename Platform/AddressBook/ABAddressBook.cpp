/*
 * Builds the book from one JSON text: each entry of "people" becomes an ABPerson, and only after
 * all are read are they handed to AddPerson, which numbers and stores them. The file constructor
 * and FromJson both end in Load; FromJson goes through the private Empty constructor, so no file
 * is touched. Records are stored as shared pointers to const, and every member that touches the
 * book first asserts the main thread.
 */
#include "Platform/AddressBook/ABAddressBook.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/AppRoot.h"
#include "Platform/Foundation/Contracts.h"
#include "Platform/Foundation/Log.h"

namespace AddressBook {

namespace {

constexpr std::string_view kLogUnreadable = "Address book left empty, cannot read ";
constexpr std::string_view kLogMalformed = "Address book left empty, malformed contacts in ";

// One list of labelled values; throws nlohmann::json::exception on a wrong shape.
void ReadValues(const nlohmann::json& person, const char* key, ABMultiValue& values) {
  // An absent key leaves the list empty. A plain string is a value with an empty label, and an
  // object must have "value" while "label" may be missing.
  if (!person.contains(key)) return;
  for (const auto& value : person.at(key)) {
    if (value.is_string()) {
      values.Add(value.get<std::string>());
    } else {
      values.Add(value.at("value").get<std::string>(), value.value("label", std::string()));
    }
  }
}

std::string TextOr(const nlohmann::json& person, const char* key) {
  return person.contains(key) ? person.at(key).get<std::string>() : std::string();
}

}  // namespace

ABAddressBook::ABAddressBook() : ABAddressBook(Foundation::AppRootLocation() / kFileName) {}

ABAddressBook::ABAddressBook(const std::filesystem::path& file) {
  std::error_code error;
  // The error_code overload does not throw, so a path whose existence cannot be checked counts as
  // missing and gives an empty book.
  if (!std::filesystem::exists(file, error)) return;
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in || in.bad()) {
    Foundation::Log(kLogUnreadable, file.string());
    return;
  }
  Load(text.str(), file.string());
}

ABAddressBook ABAddressBook::FromJson(std::string_view text) {
  ABAddressBook book(Empty{});
  book.Load(text, "text");
  return book;
}

void ABAddressBook::Load(std::string_view text, std::string_view source) {
  Foundation::AssertMainThread();
  // People are gathered here first, so a failure midway keeps nothing and uses up no record ids.
  std::vector<ABPerson> read;
  try {
    const auto document = nlohmann::json::parse(text);
    for (const auto& entry : document.at("people")) {
      // A non-object entry is turned into an exception, so the catch below handles it like any
      // JSON shape error.
      if (!entry.is_object()) throw std::invalid_argument("a person is not an object");
      ABPerson person;
      person.FirstName = TextOr(entry, "firstName");
      person.LastName = TextOr(entry, "lastName");
      ReadValues(entry, "phones", person.Phones);
      ReadValues(entry, "emails", person.Emails);
      read.push_back(std::move(person));
    }
  } catch (const std::exception& e) {
    Foundation::Log(kLogMalformed, source, ": ", e.what());
    return;
  }
  for (auto& person : read) AddPerson(std::move(person));
}

ABPersonPtr ABAddressBook::AddPerson(ABPerson person) {
  Foundation::AssertMainThread();
  person.RecordId = nextRecordId_++;
  people_.push_back(std::make_shared<const ABPerson>(std::move(person)));
  return people_.back();
}

ABPersonPtr ABAddressBook::PersonWithRecordId(int recordId) const {
  Foundation::AssertMainThread();
  for (const auto& person : people_) {
    if (person->RecordId == recordId) return person;
  }
  return nullptr;
}

}  // namespace AddressBook
