/*
 * Case folding and blank trimming on single bytes, with no locale lookup.
 */
#include "Platform/Foundation/AsciiText.h"

namespace Foundation {
namespace {

// Only 'A' to 'Z' change. UTF-8 bytes (0x80 and up) fall outside that range.
constexpr char Lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = Lower(c);
  return lower;
}

bool AsciiEqualsIgnoringCase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::string_view TrimBlanks(std::string_view text) noexcept {
  constexpr std::string_view kBlanks = " \t";
  const auto first = text.find_first_not_of(kBlanks);
  // An empty view, or one of blanks only, gives an empty view.
  if (first == std::string_view::npos) return {};
  // For " a b\t", first is 1 and last is 3, giving length 3: "a b".
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace Foundation
