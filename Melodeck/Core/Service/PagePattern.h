#pragma once
// Reading a value out of a sign-in page with a regular expression (ECMAScript
// syntax), the one place the client uses std::regex.

#include <cstddef>
#include <string>
#include <string_view>

namespace Melodeck {

// The text of capture group `group` of the first match of `pattern` in
// `page`; "" when nothing matches. Throws std::regex_error for a bad pattern.
std::string FirstMatchGroup(std::string_view pattern, const std::string& page, std::size_t group);

// `text` with every regular-expression special character escaped.
std::string RegexEscaped(std::string_view text);

}  // namespace Melodeck
