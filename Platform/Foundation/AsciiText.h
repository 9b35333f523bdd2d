#pragma once
// Case and blank handling for protocol text (schemes, host names, header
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

// `text` without the spaces and tabs at either end (HTTP's optional white
// space); other white space is kept.
std::string_view TrimBlanks(std::string_view text) noexcept;

}  // namespace Foundation
