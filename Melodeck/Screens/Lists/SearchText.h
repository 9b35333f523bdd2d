#pragma once
// How the list screens compare a search text with a name: both are brought
// to the composed form (NFC) and lower-cased in the user's locale (ICU), so
// "CAFÉ", "café" and "cafe" followed by a combining accent all find "Café",
// and a match is a plain substring test on the lowered texts.
//
// Thread-safe. Invalid UTF-8 lowers as if each bad sequence were U+FFFD.

#include <string>
#include <string_view>

namespace Melodeck::SearchText {

std::string Lowered(std::string_view utf8);

// Whether `loweredName` contains `loweredQuery` (both from Lowered); the
// empty query is in every name.
inline bool Contains(std::string_view loweredName, std::string_view loweredQuery) noexcept {
  return loweredName.find(loweredQuery) != std::string_view::npos;
}

}  // namespace Melodeck::SearchText
