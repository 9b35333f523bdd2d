// Reads arbitrary text as a stored date and time (the settings, the rating
// prompt's store and the database keep them as "YYYY-MM-DD HH:MM:SS"), then
// moves the date by amounts taken from the bytes after it. A text that
// parses is exactly what Format writes back; any other text is refused with
// FormatException; a step past the range is std::out_of_range, never a wrong
// date.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "Platform/Foundation/DateTime.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

bool InRange(Foundation::DateTime date) {
  return date >= Foundation::DateTime::MinValue() && date <= Foundation::DateTime::MaxValue();
}

template <typename Step>
void Move(Step step) {
  try {
    Require(InRange(step()));
  } catch (const std::out_of_range&) {
  } catch (const Foundation::FormatException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Foundation::DateTime;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view text = input.substr(0, 19);

  const auto parsed = DateTime::TryParse(text);
  bool threw = false;
  try {
    Require(DateTime::Parse(text) == parsed);
  } catch (const Foundation::FormatException&) {
    threw = true;
  }
  Require(threw == !parsed.has_value());
  if (!parsed) return 0;

  const DateTime date = *parsed;
  Require(date.Format() == text);
  Require(DateTime::FromParts(date.Year(), date.Month(), date.Day(), date.Hour(), date.Minute(), date.Second()) ==
          date);
  Require(date.Date() <= date && date.SecondsSince(date.Date()) < 86400);
  Require(date.DayOfWeek() >= 0 && date.DayOfWeek() <= 6);

  std::int64_t amount = 0;
  const std::string_view rest = input.substr(text.size());
  std::memcpy(&amount, rest.data(), rest.size() < sizeof amount ? rest.size() : sizeof amount);
  Move([&] { return date.AddSeconds(amount); });
  Move([&] { return date.AddMinutes(amount); });
  Move([&] { return date.AddDays(amount); });
  Move([&] { return date.AddMonths(static_cast<int>(amount)); });
  Move([&] { return date.WithMinute(static_cast<int>(amount % 61)); });
  return 0;
}
