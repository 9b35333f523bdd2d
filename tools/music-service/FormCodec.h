#pragma once
// Percent-encoding as forms and query strings use it.
//
// DecodeForm reads "a=1&b=x+y" (a form body or the query of an address) into
// its fields in order; '+' stands for a space and %XX for a byte. A malformed
// escape is kept as it stands, as browsers and servers commonly do.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace LocalService {

using FormFields = std::vector<std::pair<std::string, std::string>>;

FormFields DecodeForm(std::string_view text);
std::string PercentDecode(std::string_view text, bool plusIsSpace);
// Escapes every byte but ASCII letters, digits and - _ . ~ (for a path
// segment or a query value).
std::string PercentEncode(std::string_view text);

// The value of the first field named `name`.
std::optional<std::string> FieldValue(const FormFields& fields, std::string_view name);
// The query part of a request target ("/a?b=c" gives "b=c"; none gives "").
std::string_view QueryOf(std::string_view target);

}  // namespace LocalService
