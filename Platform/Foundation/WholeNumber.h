#pragma once
// Decimal numbers in outside text (header fields, cookie files, JSON string
// values, request paths and options): the whole text or nothing. Pure; any
// thread.

#include <charconv>
#include <optional>
#include <string_view>

namespace Foundation {

// The whole of `text` as a decimal Number; none when `text` is empty, holds
// anything besides the number (a '-' only where Number is signed; no '+', no
// blanks), or the number does not fit Number.
template <typename Number>
std::optional<Number> WholeNumber(std::string_view text) noexcept {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace Foundation
