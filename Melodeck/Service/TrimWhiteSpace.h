#pragma once
// Cutting white space from both ends of a UTF-8 text: every code point of
// Unicode's White_Space property (the ASCII blanks and controls, no-break
// space, the typographic spaces, ideographic space, line and paragraph
// separators). Bytes that are not valid UTF-8 are kept as they are.

#include <string_view>

namespace Melodeck {

std::string_view TrimWhiteSpace(std::string_view text) noexcept;

}  // namespace Melodeck
