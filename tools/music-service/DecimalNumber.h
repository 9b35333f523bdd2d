#pragma once
// Decimal numbers in outside text: a request's path, query, headers or body,
// and the command line. Pure; any thread.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace LocalService {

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

// The number the decimal digits at the start of `text` spell, whatever
// follows them; 0 when there are none or the number does not fit. For a
// query value that only narrows what a reply lists.
inline std::uint64_t LeadingNumber(std::string_view text) noexcept {
  std::uint64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace LocalService
