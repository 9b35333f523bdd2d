#pragma once
// A date and time to the second, without zone (the program keeps UTC), and
// its 19-character text form "YYYY-MM-DD HH:MM:SS".
//
// The text form is what the settings store and the database write; Parse reads
// back exactly what Format writes and nothing else (years 0001-9999).

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Foundation {

// Raised by DateTime::Parse for text that is not a valid date and time.
class FormatException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DateTime {
 public:
  // January 1 of year 1, 00:00:00: the default value.
  constexpr DateTime() noexcept = default;
  // From a field set; throws FormatException when a field is out of range.
  static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  static DateTime FromTimePoint(std::chrono::system_clock::time_point point) noexcept;
  static constexpr DateTime MinValue() noexcept { return DateTime(); }
  static DateTime MaxValue() noexcept;
  // The current UTC time of Foundation::CurrentClock(), to the second.
  static DateTime UtcNow() noexcept;

  // Strict parse of "YYYY-MM-DD HH:MM:SS"; throws FormatException.
  static DateTime Parse(std::string_view text);
  static std::optional<DateTime> TryParse(std::string_view text) noexcept;
  // The 19-character text form.
  std::string Format() const;

  // Seconds since 0001-01-01 00:00:00.
  constexpr std::int64_t Seconds() const noexcept { return seconds_; }
  // The instant; a date the clock's time points cannot hold (before 1677 or
  // after 2262) gives their first or last one.
  std::chrono::system_clock::time_point ToTimePoint() const noexcept;

  int Year() const noexcept;
  int Month() const noexcept;
  int Day() const noexcept;
  int Hour() const noexcept { return static_cast<int>(seconds_ % 86400 / 3600); }
  int Minute() const noexcept { return static_cast<int>(seconds_ % 3600 / 60); }
  int Second() const noexcept { return static_cast<int>(seconds_ % 60); }

  // The same day at 00:00:00.
  constexpr DateTime Date() const noexcept { return DateTime(seconds_ - seconds_ % 86400); }
  // The same day and hour at `minute` (0-59) and second 0; throws
  // FormatException for another minute.
  DateTime WithMinute(int minute) const;
  // Sunday 0 to Saturday 6 of this date (as it stands: a UTC value gives
  // the UTC weekday, a local value from TimeZone::ToLocal the local one).
  int DayOfWeek() const noexcept;
  // The number of days of `month` (1-12) in `year`; 0 for a month out of range.
  static int DaysInMonth(int year, int month) noexcept;

  // Later by the amount (earlier when negative). Each throws
  // std::out_of_range when the result would pass MinValue or MaxValue.
  DateTime AddSeconds(std::int64_t seconds) const;
  DateTime AddMinutes(std::int64_t minutes) const;
  DateTime AddDays(std::int64_t days) const;
  // The same day number and time `months` later; a day the target month
  // lacks becomes its last day (January 31 plus one month: February 28 or 29).
  DateTime AddMonths(int months) const;
  // The seconds from `earlier` to this date (negative when it is later).
  constexpr std::int64_t SecondsSince(DateTime earlier) const noexcept { return seconds_ - earlier.seconds_; }

  friend constexpr auto operator<=>(const DateTime&, const DateTime&) noexcept = default;

 private:
  constexpr explicit DateTime(std::int64_t seconds) noexcept : seconds_(seconds) {}
  std::int64_t seconds_ = 0;
};

}  // namespace Foundation
