#pragma once
// The form encoding of HTML forms as the service's pages expect it, and the
// URI data-string escaping it is built from.
//
// EscapeDataString keeps the letters, the digits and - _ . ! ~ * ' ( ) as they
// are; every other byte of the UTF-8 text is written as % and two upper-case
// hexadecimal digits (so a space becomes %20 and "é" becomes %C3%A9). The
// escaped text can never contain '/', so it is also safe as a file name part.
// All functions are pure and thread-safe.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Net {

// The longest text, in characters (Unicode code points of the UTF-8 text),
// that EscapeDataString accepts.
inline constexpr std::size_t kMaxEscapedTextLength = 32'766;

// Throws std::invalid_argument for a text longer than kMaxEscapedTextLength.
std::string EscapeDataString(std::string_view text);

// name=value, each side escaped with EscapeDataString.
std::string EncodeFormPair(std::string_view name, std::string_view value);

using FormField = std::pair<std::string, std::string>;
using FormFields = std::vector<FormField>;

// The fields encoded with EncodeFormPair in order and joined with '&'.
std::string EncodeForm(std::span<const FormField> fields);

}  // namespace Net
