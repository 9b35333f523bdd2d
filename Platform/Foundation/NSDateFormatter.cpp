/*
 * Formats instants and weekday names through ICU. Setters only store the style, pattern, locale or
 * zone and drop the cached ICU formatter. StringFromDate rebuilds it on its next call, from the
 * pattern or, when there is none, from the two styles, and gives it the zone. Weekday names come
 * from symbols built anew from the locale on each call.
 */
#include "Platform/Foundation/NSDateFormatter.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/dtfmtsym.h>
#include <unicode/smpdtfmt.h>

#include "Platform/Foundation/IcuInstant.h"

namespace Foundation {
namespace {

// None, and any value outside the enum, maps to kNone. With both styles None and no pattern,
// StringFromDate returns before reaching ICU.
icu::DateFormat::EStyle IcuStyle(NSDateFormatterStyle style) {
  switch (style) {
    case NSDateFormatterStyle::Short: return icu::DateFormat::kShort;
    case NSDateFormatterStyle::Medium: return icu::DateFormat::kMedium;
    case NSDateFormatterStyle::Long: return icu::DateFormat::kLong;
    case NSDateFormatterStyle::Full: return icu::DateFormat::kFull;
    case NSDateFormatterStyle::None: break;
  }
  return icu::DateFormat::kNone;
}

icu::UnicodeString FromUtf8(const std::string& text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string ToUtf8(const icu::UnicodeString& text) {
  std::string utf8;
  text.toUTF8String(utf8);
  return utf8;
}

// ICU's locale of an identifier; its root conventions for text ICU cannot
// read as one (a bogus locale would crash its formatters).
icu::Locale IcuLocale(const Foundation::Locale& locale) {
  icu::Locale icu(locale.Identifier().c_str());
  return icu.isBogus() ? icu::Locale::getRoot() : icu;
}

}  // namespace

NSDateFormatter::NSDateFormatter() : locale_(Locale::Current()), zone_(TimeZone::Local()) {}
NSDateFormatter::~NSDateFormatter() = default;

// Drops only the cached formatter; the next StringFromDate rebuilds it from the current fields.
void NSDateFormatter::Changed() noexcept { format_.reset(); }

void NSDateFormatter::SetDateStyle(NSDateFormatterStyle style) {
  dateStyle_ = style;
  // Clearing the pattern hands formatting back to the styles, because a non-empty pattern takes
  // precedence in StringFromDate.
  pattern_.clear();
  Changed();
}

void NSDateFormatter::SetTimeStyle(NSDateFormatterStyle style) {
  timeStyle_ = style;
  pattern_.clear();
  Changed();
}

void NSDateFormatter::SetDateFormat(std::string pattern) {
  pattern_ = std::move(pattern);
  Changed();
}

void NSDateFormatter::SetLocale(Foundation::Locale locale) {
  locale_ = std::move(locale);
  Changed();
}

void NSDateFormatter::SetTimeZone(Foundation::TimeZone zone) {
  zone_ = std::move(zone);
  Changed();
}

std::string NSDateFormatter::StringFromDate(DateTime date) const {
  // Nothing to format, so empty text without making an ICU formatter.
  if (pattern_.empty() && dateStyle_ == NSDateFormatterStyle::None && timeStyle_ == NSDateFormatterStyle::None)
    return {};
  if (!format_) {
    const icu::Locale locale = IcuLocale(locale_);
    if (!pattern_.empty()) {
      UErrorCode status = U_ZERO_ERROR;
      format_ = std::make_unique<icu::SimpleDateFormat>(FromUtf8(pattern_), locale, status);
      // A pattern ICU rejects leaves no formatter, so this call returns empty text and the next
      // call tries to build it again.
      if (U_FAILURE(status)) format_.reset();
    } else {
      // A null result from createDateTimeInstance also gives empty text and a retry on the next
      // call.
      format_.reset(icu::DateFormat::createDateTimeInstance(IcuStyle(dateStyle_), IcuStyle(timeStyle_), locale));
    }
    if (!format_) return {};
    // The zone is applied only when a formatter is made; SetTimeZone drops the formatter so the
    // new zone takes effect.
    format_->setTimeZone(zone_.Icu());
  }
  icu::UnicodeString text;
  format_->format(Icu::ToUDate(date), text);
  return ToUtf8(text);
}

std::vector<std::string> NSDateFormatter::WeekdaySymbols() const { return Weekdays(false); }
std::vector<std::string> NSDateFormatter::ShortWeekdaySymbols() const { return Weekdays(true); }

std::vector<std::string> NSDateFormatter::Weekdays(bool abbreviated) const {
  UErrorCode status = U_ZERO_ERROR;
  const icu::DateFormatSymbols symbols(IcuLocale(locale_), status);
  if (U_FAILURE(status)) return {};
  int32_t count = 0;
  // Indexed by ICU's day numbers: Sunday 1 to Saturday 7, index 0 unused.
  const icu::UnicodeString* days = abbreviated
                                       ? symbols.getWeekdays(count, icu::DateFormatSymbols::FORMAT,
                                                             icu::DateFormatSymbols::ABBREVIATED)
                                       : symbols.getWeekdays(count, icu::DateFormatSymbols::FORMAT,
                                                             icu::DateFormatSymbols::WIDE);
  std::vector<std::string> names;
  // Starts at 1 to skip ICU's unused slot, so a count of 8 gives seven names, Sunday first; a
  // count of 0 or 1 gives none.
  for (int32_t day = 1; day < count; ++day) names.push_back(ToUtf8(days[day]));
  return names;
}

}  // namespace Foundation
