/*
 * Checks DateTime between years 1 and 9999, kept to the second. Parse and Format accept only the
 * exact form YYYY-MM-DD HH:MM:SS and give back the same text. Conversion to system_clock time
 * points is clamped at that clock's range. Adding seconds, minutes, days or months throws
 * std::out_of_range past either end, and adding months clamps the day to the month's length.
 */
#include "Platform/Foundation/DateTime.h"

#include <gtest/gtest.h>

#include <limits>

namespace Foundation {
namespace {

TEST(DateTime, FormatsAndParsesBackTheSameInstant) {
  struct Case {
    const char* text;
    int year, month, day, hour, minute, second;
  };
  const Case cases[] = {
      {"0001-01-01 00:00:00", 1, 1, 1, 0, 0, 0},        // the minimum value
      {"2024-02-29 12:34:56", 2024, 2, 29, 12, 34, 56},  // leap day
      {"1970-01-01 00:00:00", 1970, 1, 1, 0, 0, 0},
      {"9999-12-31 23:59:59", 9999, 12, 31, 23, 59, 59},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const DateTime value = DateTime::Parse(c.text);
    EXPECT_EQ(value, DateTime::FromParts(c.year, c.month, c.day, c.hour, c.minute, c.second));
    EXPECT_EQ(value.Format(), c.text);
    EXPECT_EQ(value.Year(), c.year);
    EXPECT_EQ(value.Second(), c.second);
  }
  // Parsing the earliest text gives MinValue, so MinValue is the first second of year 1.
  EXPECT_EQ(DateTime::Parse("0001-01-01 00:00:00"), DateTime::MinValue());
}

TEST(DateTime, RejectsAnythingButTheExactForm) {
  const char* bad[] = {
      "",
      "garbage",
      "0000-01-01 00:00:00",   // year 0
      "2023-02-29 00:00:00",   // not a leap year
      "2024-13-01 00:00:00",
      "2024-01-01 24:00:00",
      "2024-01-01 00:60:00",
      "2024-01-01T00:00:00",
      "2024-01-01 00:00:00Z",
      "2024-1-01 00:00:00",
      "+024-01-01 00:00:00",
      "2024-01-01 00:00:0a",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(DateTime::TryParse(text).has_value());
    // TryParse and Parse must agree: every text that TryParse refuses makes Parse throw
    // FormatException.
    EXPECT_THROW(DateTime::Parse(text), FormatException);
  }
}

TEST(DateTime, ConvertsToAndFromTimePoints) {
  const auto epoch = std::chrono::system_clock::time_point{};
  // system_clock's default time point is its epoch, and it formats as midnight on 1970-01-01, so
  // conversion applies no local offset.
  EXPECT_EQ(DateTime::FromTimePoint(epoch).Format(), "1970-01-01 00:00:00");
  const DateTime leap = DateTime::FromParts(2000, 2, 29, 1, 2, 3);
  EXPECT_EQ(DateTime::FromTimePoint(leap.ToTimePoint()), leap);

  // A time point reaches only about 292 years either side of 1970: dates
  // beyond give its first or last instant, not a wrapped-around one.
  using Point = std::chrono::system_clock::time_point;
  // 1677-09-21 falls just before Point::min() and 2262-04-12 falls just after Point::max(). The
  // checks below show that both are clamped, as are the far ends MinValue and MaxValue.
  const std::pair<DateTime, Point> beyond[] = {
      {DateTime::MinValue(), Point::min()},
      {DateTime::FromParts(1677, 9, 21), Point::min()},
      {DateTime::FromParts(2262, 4, 12), Point::max()},
      {DateTime::MaxValue(), Point::max()},
  };
  for (const auto& [date, point] : beyond) {
    SCOPED_TRACE(date.Format());
    EXPECT_EQ(date.ToTimePoint(), point);
  }
  const DateTime earliest = DateTime::FromTimePoint(Point::min());
  // One second after the earliest convertible DateTime still converts both ways exactly, so
  // clamping touches only dates beyond the range and not its edge.
  EXPECT_EQ(DateTime::FromTimePoint(earliest.AddSeconds(1).ToTimePoint()), earliest.AddSeconds(1));
}

TEST(DateTime, TakesDatePartsAndMovesByMinutes) {
  const DateTime t = DateTime::FromParts(2024, 12, 31, 23, 47, 12);
  EXPECT_EQ(t.Date().Format(), "2024-12-31 00:00:00");
  EXPECT_EQ(t.WithMinute(30).Format(), "2024-12-31 23:30:00");
  // A minute outside 0 to 59 is a bad part, so it throws FormatException rather than
  // std::out_of_range.
  EXPECT_THROW(t.WithMinute(60), FormatException);
  // 23:47:12 plus 13 minutes is 24:00:12, which carries into the next day, month and year.
  EXPECT_EQ(t.AddMinutes(13).Format(), "2025-01-01 00:00:12");  // over a year's end
  // 60*24*366 minutes is 366 days. The year before 2024-12-31 holds 2024-02-29, so the result
  // lands on the same calendar date in 2023.
  EXPECT_EQ(t.AddMinutes(-60 * 24 * 366).Format(), "2023-12-31 23:47:12");  // back over a leap day
  EXPECT_THROW(DateTime::MinValue().AddMinutes(-1), std::out_of_range);
  EXPECT_THROW(DateTime::MaxValue().AddMinutes(1), std::out_of_range);
  // The int64 minimum number of minutes cannot be turned into seconds, and the expected result is
  // std::out_of_range rather than a wrapped date.
  EXPECT_THROW(t.AddMinutes(std::numeric_limits<std::int64_t>::min()), std::out_of_range);
}

TEST(DateTime, AddsMonthsClampedToTheMonthsEnd) {
  struct Case {
    const char* from;
    int months;
    const char* expected;
  };
  // 31 January plus one month clamps to the end of February. The clamp is applied once per call,
  // so 2024-02-29 plus 12 months gives 2025-02-28, while plus 48 months gives 2028-02-29. Minus 30
  // months from 2024-07 is two years and six months back, which gives 2022-01.
  const Case cases[] = {
      {"2024-01-31 10:20:30", 1, "2024-02-29 10:20:30"},   // leap February
      {"2025-01-31 10:20:30", 1, "2025-02-28 10:20:30"},
      {"2024-03-31 00:00:00", -1, "2024-02-29 00:00:00"},
      {"2024-05-31 00:00:00", 1, "2024-06-30 00:00:00"},
      {"2024-12-15 00:00:00", 1, "2025-01-15 00:00:00"},   // over a year's end
      {"2025-01-15 00:00:00", -1, "2024-12-15 00:00:00"},  // and back
      {"2024-02-29 00:00:00", 12, "2025-02-28 00:00:00"},
      {"2024-02-29 00:00:00", 48, "2028-02-29 00:00:00"},
      {"2024-07-01 00:00:00", -30, "2022-01-01 00:00:00"},
      {"2024-07-01 00:00:00", 0, "2024-07-01 00:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " + " + std::to_string(c.months));
    EXPECT_EQ(DateTime::Parse(c.from).AddMonths(c.months).Format(), c.expected);
  }
  EXPECT_THROW(DateTime::MinValue().AddMonths(-1), std::out_of_range);
  // One month after 9999-12 would be in year 10000, beyond the range.
  EXPECT_THROW(DateTime::Parse("9999-12-01 00:00:00").AddMonths(1), std::out_of_range);
  EXPECT_THROW(DateTime::Parse("2024-01-01 00:00:00").AddMonths(std::numeric_limits<int>::min()), std::out_of_range);
}

TEST(DateTime, AddsSecondsAndDaysAndTellsDifferencesAndWeekdays) {
  const DateTime t = DateTime::FromParts(2024, 2, 28, 23, 59, 59);
  EXPECT_EQ(t.AddSeconds(1).Format(), "2024-02-29 00:00:00");
  EXPECT_EQ(t.AddDays(2).Format(), "2024-03-01 23:59:59");
  // The year back from 2024-02-28 holds no 29 February, so going back 366 days lands one day
  // earlier, on 2023-02-27.
  EXPECT_EQ(t.AddDays(-366).Format(), "2023-02-27 23:59:59");
  EXPECT_EQ(t.AddDays(2).SecondsSince(t), 2 * 86400);
  // SecondsSince is signed: a receiver earlier than its argument gives a negative count.
  EXPECT_EQ(t.SecondsSince(t.AddSeconds(5)), -5);
  EXPECT_THROW(DateTime::MaxValue().AddSeconds(1), std::out_of_range);
  EXPECT_THROW(DateTime::MinValue().AddDays(-1), std::out_of_range);
  EXPECT_THROW(t.AddDays(std::numeric_limits<std::int64_t>::max()), std::out_of_range);
  EXPECT_THROW(t.AddSeconds(std::numeric_limits<std::int64_t>::min()), std::out_of_range);

  struct Day {
    int year, month, day, weekday;
  };
  // Weekday 0 is Sunday (2026-02-01) and 6 is Saturday. The time of 23:59 checks that the weekday
  // comes from the date alone and is not shifted by the time of day.
  const Day days[] = {{2026, 2, 1, 0}, {2024, 2, 29, 4}, {2025, 3, 1, 6}, {2024, 10, 31, 4}, {1, 1, 1, 1}};
  for (const auto& d : days) {
    SCOPED_TRACE(std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day));
    EXPECT_EQ(DateTime::FromParts(d.year, d.month, d.day, 23, 59).DayOfWeek(), d.weekday);
  }
  EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
  // 2100 is divisible by 100 but not by 400, so it is not a leap year.
  EXPECT_EQ(DateTime::DaysInMonth(2100, 2), 28);
  EXPECT_EQ(DateTime::DaysInMonth(2024, 11), 30);
  EXPECT_EQ(DateTime::DaysInMonth(2024, 12), 31);
  // A month outside 1 to 12 gives 0 rather than an exception.
  EXPECT_EQ(DateTime::DaysInMonth(2024, 13), 0);
}

}  // namespace
}  // namespace Foundation
