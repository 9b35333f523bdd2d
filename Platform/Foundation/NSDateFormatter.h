#pragma once
// Stands in for the platform's date formatter, over ICU: UTC instants as
// text in a locale and a zone, by a date style and a time style or by a
// pattern of ICU's date-format syntax ("MMMM yyyy").
//
// A new formatter uses the current Locale and the local TimeZone of the
// moment it is made, with both styles None. Setting a style drops any
// pattern; setting a pattern makes the styles unused until a style is set
// again. Both styles None and no pattern format as empty text.
//
// One thread at a time; the ICU formatter is made on first use after a change.

#include <memory>
#include <string>
#include <vector>

#include <unicode/uversion.h>

#include "Platform/Foundation/DateTime.h"
#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/TimeZone.h"

U_NAMESPACE_BEGIN
class DateFormat;
U_NAMESPACE_END

namespace Foundation {

enum class NSDateFormatterStyle { None = 0, Short = 1, Medium = 2, Long = 3, Full = 4 };

class NSDateFormatter {
 public:
  NSDateFormatter();
  NSDateFormatter(const NSDateFormatter&) = delete;
  NSDateFormatter& operator=(const NSDateFormatter&) = delete;
  ~NSDateFormatter();

  NSDateFormatterStyle DateStyle() const noexcept { return dateStyle_; }
  void SetDateStyle(NSDateFormatterStyle style);
  NSDateFormatterStyle TimeStyle() const noexcept { return timeStyle_; }
  void SetTimeStyle(NSDateFormatterStyle style);
  // The pattern in use; empty while the styles decide.
  const std::string& DateFormat() const noexcept { return pattern_; }
  void SetDateFormat(std::string pattern);
  const Foundation::Locale& Locale() const noexcept { return locale_; }
  void SetLocale(Foundation::Locale locale);
  const Foundation::TimeZone& TimeZone() const noexcept { return zone_; }
  void SetTimeZone(Foundation::TimeZone zone);

  // The UTC instant `date` as local text in the formatter's zone.
  std::string StringFromDate(DateTime date) const;
  // The locale's weekday names, Sunday first: full ("Sunday") and short ("Sun").
  std::vector<std::string> WeekdaySymbols() const;
  std::vector<std::string> ShortWeekdaySymbols() const;

 private:
  void Changed() noexcept;
  std::vector<std::string> Weekdays(bool abbreviated) const;

  NSDateFormatterStyle dateStyle_ = NSDateFormatterStyle::None;
  NSDateFormatterStyle timeStyle_ = NSDateFormatterStyle::None;
  std::string pattern_;
  Foundation::Locale locale_;
  Foundation::TimeZone zone_;
  mutable std::unique_ptr<icu::DateFormat> format_;  // made from the fields above on first use
};

}  // namespace Foundation
