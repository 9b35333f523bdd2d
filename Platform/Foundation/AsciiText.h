#pragma once
// Case, blank and hexadecimal digit handling for protocol text (schemes, host names, header
// fields, cookie attributes, file extensions): ASCII only, whatever the C
// locale, and every other byte kept as it is, so UTF-8 passes through
// unchanged. Pure functions, any thread.

#include <string>
#include <string_view>

namespace Foundation {

// `text` with 'A'-'Z' made 'a'-'z'.
std::string AsciiLower(std::string_view text);

// Whether `a` and `b` are equal but for the case of ASCII letters.
bool AsciiEqualsIgnoringCase(std::string_view a, std::string_view b) noexcept;

// 0 to 15 for a hexadecimal digit of either case, else -1. Takes any code
// unit (a byte, UTF-16 or a code point): only ASCII digits count.
constexpr int HexDigitValue(char32_t c) noexcept {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
  return -1;
}

// `text` without the spaces and tabs at either end (HTTP's optional white
// space); other white space is kept.
std::string_view TrimBlanks(std::string_view text) noexcept;

}  // namespace Foundation
