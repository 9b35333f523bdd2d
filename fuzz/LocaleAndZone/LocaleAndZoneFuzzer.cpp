// The LANG and TZ values of the environment, as any text: the locale
// identifier is a prefix without encoding or modifier, the zone name a
// suffix; an unknown zone is refused with std::invalid_argument, a known one
// (and any locale) converts and formats instants within DateTime's range.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/NSDateFormatter.h"
#include "Platform/Foundation/TimeZone.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string identifier = Foundation::Locale::IdentifierFromLang(text);
  Require(text.starts_with(identifier));
  Require(identifier.find_first_of(".@") == std::string::npos);

  const std::string_view name = Foundation::TimeZone::NameFromTz(text);
  Require(text.ends_with(name));
  try {
    const Foundation::TimeZone zone(name);
    for (const auto instant : {Foundation::DateTime::MinValue(), Foundation::DateTime::FromParts(2024, 3, 31, 1),
                               Foundation::DateTime::MaxValue()}) {
      const Foundation::DateTime local = zone.ToLocal(instant);
      Require(local >= Foundation::DateTime::MinValue() && local <= Foundation::DateTime::MaxValue());
      (void)zone.ToUtc(local);
    }
    Foundation::NSDateFormatter formatter;
    formatter.SetLocale(Foundation::Locale(identifier));
    formatter.SetTimeZone(zone);
    formatter.SetDateStyle(Foundation::NSDateFormatterStyle::Full);
    formatter.SetTimeStyle(Foundation::NSDateFormatterStyle::Short);
    (void)formatter.StringFromDate(Foundation::DateTime::FromParts(2024, 12, 31, 23, 30));
    const auto weekdays = formatter.WeekdaySymbols().size();
    Require(weekdays == 0 || weekdays == 7);
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
