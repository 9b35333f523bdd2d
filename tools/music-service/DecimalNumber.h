#pragma once
// Decimal numbers in outside text: a request's path, query, headers or body,
// and the command line. Pure; any thread.

#include <charconv>
#include <cstdint>
#include <string_view>

#include "Platform/Foundation/WholeNumber.h"

namespace LocalService {

// The whole of `text` as a decimal number, or none: the one reader the
// program uses too.
using Foundation::WholeNumber;

// The number the decimal digits at the start of `text` spell, whatever
// follows them; 0 when there are none or the number does not fit. For a
// query value that only narrows what a reply lists.
inline std::uint64_t LeadingNumber(std::string_view text) noexcept {
  std::uint64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace LocalService
