/*
 * Implements the header list's edits and lookups as linear scans over the field vector, matching
 * names without regard to ASCII case.
 */
#include "Platform/Net/HttpHeaders.h"

#include <algorithm>

#include "Platform/Foundation/AsciiText.h"

namespace Net {

bool HeaderNameEquals(std::string_view a, std::string_view b) noexcept {
  return Foundation::AsciiEqualsIgnoringCase(a, b);
}

void HttpHeaders::Set(std::string_view name, std::string value) {
  // Because the old fields are removed first, a replaced field moves to the end and repeats
  // collapse to one.
  Remove(name);
  fields_.emplace_back(std::string(name), std::move(value));
}

void HttpHeaders::Remove(std::string_view name) {
  std::erase_if(fields_, [&](const Field& field) { return HeaderNameEquals(field.first, name); });
}

std::optional<std::string> HttpHeaders::Get(std::string_view name) const {
  for (const auto& [fieldName, value] : fields_) {
    // Returns a copy of the first match's value; later repeats are ignored.
    if (HeaderNameEquals(fieldName, name)) return value;
  }
  return std::nullopt;
}

std::vector<std::string> HttpHeaders::GetAll(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& [fieldName, value] : fields_) {
    if (HeaderNameEquals(fieldName, name)) values.push_back(value);
  }
  return values;
}

}  // namespace Net
