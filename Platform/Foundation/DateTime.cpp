/*
 * Represents a date and time as whole seconds since 0001-01-01 00:00:00, up to 9999-12-31
 * 23:59:59. The calendar fields come from std::chrono calendar types applied to seconds_ / 86400.
 * FromParts and Parse check ranges and throw. The Add members clamp their step and throw when the
 * result leaves the range. FromTimePoint clamps into the range instead.
 */
#include "Platform/Foundation/DateTime.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "Platform/Foundation/Clock.h"

namespace Foundation {
namespace {

using namespace std::chrono;

constexpr sys_days kEpoch = sys_days(year(1) / January / 1);

// seconds_ is never negative here, so the division rounds down. 86399 gives 0001-01-01 and 86400
// gives 0001-01-02.
year_month_day CivilDate(std::int64_t seconds) {
  return year_month_day(kEpoch + days(seconds / 86400));
}

// Reads exactly `width` ASCII digits; -1 when any is not a digit.
int Digits(std::string_view text, std::size_t at, std::size_t width) {
  int value = 0;
  for (std::size_t i = at; i < at + width; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

DateTime DateTime::FromParts(int y, int mo, int d, int h, int mi, int s) {
  const year_month_day date{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
  // date.ok() rejects days a month lacks: 2023-02-29 fails, 2024-02-29 passes. A negative month or
  // day would wrap in the unsigned casts, but the explicit int checks reject it anyway.
  if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || !date.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 ||
      s < 0 || s > 59) {
    throw FormatException("date and time out of range");
  }
  const auto dayCount = (sys_days(date) - kEpoch).count();
  // FromParts(1, 1, 2, 0, 0, 1) has dayCount 1, giving 86400 + 1 = 86401.
  return DateTime(static_cast<std::int64_t>(dayCount) * 86400 + h * 3600 + mi * 60 + s);
}

DateTime DateTime::FromTimePoint(system_clock::time_point point) noexcept {
  // floor rounds down to a whole second, so the fraction of a point is dropped.
  const auto sinceEpoch = floor<seconds>(point) - time_point_cast<seconds>(kEpoch);
  const std::int64_t value = sinceEpoch.count();
  const std::int64_t max = MaxValue().seconds_;
  // Points before year 1 give 0, and points after the maximum give MaxValue.
  return DateTime(value < 0 ? 0 : value > max ? max : value);
}

DateTime DateTime::MaxValue() noexcept {
  // Built once on first use.
  static const DateTime max = FromParts(9999, 12, 31, 23, 59, 59);
  return max;
}

DateTime DateTime::WithMinute(int minute) const {
  if (minute < 0 || minute > 59) throw FormatException("minute out of range");
  // Subtracting seconds_ % 3600 drops both the minutes and the seconds, so 10:37:42 with
  // WithMinute(5) gives 10:05:00.
  return DateTime(seconds_ - seconds_ % 3600 + minute * 60);
}

DateTime DateTime::AddSeconds(std::int64_t seconds) const {
  // Any step beyond the whole range fails; clamping first keeps the sum from overflowing.
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 2;
  const std::int64_t result = seconds_ + std::clamp(seconds, -kLimit, kLimit);
  if (result < 0 || result > MaxValue().seconds_) throw std::out_of_range("date and time out of range");
  return DateTime(result);
}

DateTime DateTime::AddMinutes(std::int64_t minutes) const {
  // After multiplying by 60, the clamped minutes are at most half of the int64 maximum, so
  // AddSeconds sees an out-of-range step rather than an overflow.
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 120;
  return AddSeconds(std::clamp(minutes, -kLimit, kLimit) * 60);
}

DateTime DateTime::AddDays(std::int64_t days) const {
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / (2 * 86400);
  return AddSeconds(std::clamp(days, -kLimit, kLimit) * 86400);
}

DateTime DateTime::AddMonths(int months) const {
  // Counts months from year 0. For 2024-01-31 plus 1, the index is 2024 * 12 + 0 + 1, giving
  // 2024-02, and the day becomes min(31, 29) = 29.
  const std::int64_t index = static_cast<std::int64_t>(Year()) * 12 + (Month() - 1) + months;
  const std::int64_t targetYear = index / 12;
  // A negative index is rejected before / and %, which would truncate toward zero.
  if (index < 0 || targetYear < 1 || targetYear > 9999) throw std::out_of_range("date and time out of range");
  const int y = static_cast<int>(targetYear);
  const int mo = static_cast<int>(index % 12) + 1;
  return FromParts(y, mo, std::min(Day(), DaysInMonth(y, mo)), Hour(), Minute(), Second());
}

int DateTime::DayOfWeek() const noexcept {
  // c_encoding counts 0 for Sunday through 6 for Saturday.
  return static_cast<int>(weekday(kEpoch + days(seconds_ / 86400)).c_encoding());
}

int DateTime::DaysInMonth(int y, int mo) noexcept {
  // An invalid month gives 0 rather than throwing.
  if (mo < 1 || mo > 12) return 0;
  const year_month_day_last last{year(y) / month(static_cast<unsigned>(mo)) / std::chrono::last};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

DateTime DateTime::UtcNow() noexcept { return FromTimePoint(CurrentClock().WallNow()); }

system_clock::time_point DateTime::ToTimePoint() const noexcept {
  // The clock's ticks reach only about 292 years either side of 1970: a date
  // beyond gives the first or last instant instead of an overflow.
  using Point = system_clock::time_point;
  // This is seconds since 1970, found by adding the offset of year 1 to seconds_.
  const seconds sinceUnixEpoch = time_point_cast<seconds>(kEpoch).time_since_epoch() + seconds(seconds_);
  if (sinceUnixEpoch < duration_cast<seconds>(Point::min().time_since_epoch())) return Point::min();
  if (sinceUnixEpoch > duration_cast<seconds>(Point::max().time_since_epoch())) return Point::max();
  return Point(duration_cast<system_clock::duration>(sinceUnixEpoch));
}

int DateTime::Year() const noexcept { return static_cast<int>(CivilDate(seconds_).year()); }
int DateTime::Month() const noexcept { return static_cast<int>(static_cast<unsigned>(CivilDate(seconds_).month())); }
int DateTime::Day() const noexcept { return static_cast<int>(static_cast<unsigned>(CivilDate(seconds_).day())); }

std::optional<DateTime> DateTime::TryParse(std::string_view text) noexcept {
  // Only the exact 19-character layout "YYYY-MM-DD HH:MM:SS" is accepted, so a shorter or padded
  // text fails here.
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  const int y = Digits(text, 0, 4), mo = Digits(text, 5, 2), d = Digits(text, 8, 2);
  const int h = Digits(text, 11, 2), mi = Digits(text, 14, 2), s = Digits(text, 17, 2);
  // Signs, spaces or any other non-digit in a field give nullopt.
  if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || s < 0) return std::nullopt;
  try {
    return FromParts(y, mo, d, h, mi, s);
  } catch (const FormatException&) {
    return std::nullopt;
  }
}

DateTime DateTime::Parse(std::string_view text) {
  if (auto parsed = TryParse(text)) return *parsed;
  // Only the first 40 characters of the text appear in the message.
  throw FormatException("not a date and time of the form YYYY-MM-DD HH:MM:SS: \"" + std::string(text.substr(0, 40)) +
                        "\"");
}

std::string DateTime::Format() const {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(), Minute(),
                Second());
  return text;
}

}  // namespace Foundation
