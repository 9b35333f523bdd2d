#include "Melodeck/Service/TrimWhiteSpace.h"

#include <cstddef>
#include <cstdint>

namespace Melodeck {
namespace {

bool IsWhiteSpace(char32_t c) noexcept {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The length in bytes of the white-space character that starts `text`; 0 when
// it does not start with one.
std::size_t LeadingSpaceLength(std::string_view text) noexcept {
  if (text.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(text[0]);
  if (b0 < 0x80) return IsWhiteSpace(b0) ? 1 : 0;
  std::size_t length = 0;
  char32_t c = 0;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2;
    c = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3;
    c = b0 & 0x0F;
  } else {
    return 0;  // no white space needs four bytes
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  // An overlong form (a blank in two or three bytes) is not valid UTF-8.
  const char32_t shortest = length == 2 ? 0x80 : 0x800;
  return c >= shortest && IsWhiteSpace(c) ? length : 0;
}

// The same for the white-space character that ends `text`.
std::size_t TrailingSpaceLength(std::string_view text) noexcept {
  std::size_t start = text.size();
  for (int back = 0; back < 3 && start > 0; ++back) {
    --start;
    if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) {
      const std::size_t length = LeadingSpaceLength(text.substr(start));
      return length == text.size() - start ? length : 0;
    }
  }
  return 0;
}

}  // namespace

std::string_view TrimWhiteSpace(std::string_view text) noexcept {
  while (const std::size_t length = LeadingSpaceLength(text)) text.remove_prefix(length);
  while (const std::size_t length = TrailingSpaceLength(text)) text.remove_suffix(length);
  return text;
}

}  // namespace Melodeck
