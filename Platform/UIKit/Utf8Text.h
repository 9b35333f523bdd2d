#pragma once
// Counting and trimming UTF-8 text by characters (code points), for the
// text views that edit it a character at a time.

#include <cstddef>
#include <string_view>

namespace UIKit {

// Bytes of the last character of `text` (0 for the empty text).
inline std::size_t LastCharacterLength(std::string_view text) noexcept {
  std::size_t length = 0;
  for (auto it = text.rbegin(); it != text.rend(); ++it) {
    ++length;
    if ((static_cast<unsigned char>(*it) & 0xC0) != 0x80) break;
  }
  return length;
}

inline std::size_t CharacterCount(std::string_view text) noexcept {
  std::size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

}  // namespace UIKit
