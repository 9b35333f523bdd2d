// The decimal numbers tools/music-service reads from outside text (fault
// ids and art sizes in a path, the request log's starting point in a query,
// fault switches, Range headers, options), for each width it reads them in.
// A whole number is read exactly when the text is a plain decimal number
// (a '-' only for a signed width) that fits, and gives back the text's value;
// a number written in decimal reads back as itself; a leading number is that
// of the text's first digits, or 0.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "tools/music-service/DecimalNumber.h"

namespace {

using LocalService::LeadingNumber;
using LocalService::WholeNumber;

void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// `text` as a plain decimal number, written without leading zeros (and
// without the sign of a zero); none when it is not one.
std::optional<std::string> CanonicalNumber(std::string_view text, bool signAllowed) {
  const bool negative = signAllowed && text.starts_with('-');
  if (negative) text.remove_prefix(1);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  text.remove_prefix(std::min(text.find_first_not_of('0'), text.size() - 1));
  return (negative && text != "0" ? "-" : "") + std::string(text);
}

// Whether the canonical number `written` fits Number, by comparing digit
// strings with those of its limit (no arithmetic that could overflow).
template <typename Number>
bool Fits(const std::string& written) {
  const bool negative = written.starts_with('-');
  const std::string limit = std::to_string(negative ? std::numeric_limits<Number>::min()
                                                    : std::numeric_limits<Number>::max());
  const std::string_view digits = std::string_view(written).substr(negative ? 1 : 0);
  const std::string_view limitDigits = std::string_view(limit).substr(negative ? 1 : 0);
  return digits.size() < limitDigits.size() || (digits.size() == limitDigits.size() && digits <= limitDigits);
}

template <typename Number>
void CheckWidth(std::string_view input) {
  const auto read = WholeNumber<Number>(input);
  const auto canonical = CanonicalNumber(input, std::is_signed_v<Number>);
  Require(read.has_value() == (canonical && Fits<Number>(*canonical)));
  if (read) Require(std::to_string(*read) == *canonical);

  Number written{};
  std::memcpy(&written, input.data(), std::min(input.size(), sizeof written));
  Require(WholeNumber<Number>(std::to_string(written)) == written);
}

void CheckLeading(std::string_view input) {
  std::size_t digits = 0;
  while (digits < input.size() && IsDigit(input[digits])) ++digits;
  Require(LeadingNumber(input) == WholeNumber<std::uint64_t>(input.substr(0, digits)).value_or(0));

  std::uint64_t written = 0;
  std::memcpy(&written, input.data(), std::min(input.size(), sizeof written));
  const std::string_view rest = input.substr(std::min(input.size(), sizeof written));
  if (rest.empty() || !IsDigit(rest.front())) {
    Require(LeadingNumber(std::to_string(written) + std::string(rest)) == written);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckWidth<int>(input);
  CheckWidth<std::int64_t>(input);
  CheckWidth<std::uint32_t>(input);
  CheckWidth<std::uint64_t>(input);
  CheckLeading(input);
  return 0;
}
