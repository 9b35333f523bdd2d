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
    EXPECT_THROW(DateTime::Parse(text), FormatException);
  }
}

TEST(DateTime, ConvertsToAndFromTimePoints) {
  const auto epoch = std::chrono::system_clock::time_point{};
  EXPECT_EQ(DateTime::FromTimePoint(epoch).Format(), "1970-01-01 00:00:00");
  const DateTime leap = DateTime::FromParts(2000, 2, 29, 1, 2, 3);
  EXPECT_EQ(DateTime::FromTimePoint(leap.ToTimePoint()), leap);
}

TEST(DateTime, TakesDatePartsAndMovesByMinutes) {
  const DateTime t = DateTime::FromParts(2024, 12, 31, 23, 47, 12);
  EXPECT_EQ(t.Date().Format(), "2024-12-31 00:00:00");
  EXPECT_EQ(t.WithMinute(30).Format(), "2024-12-31 23:30:00");
  EXPECT_THROW(t.WithMinute(60), FormatException);
  EXPECT_EQ(t.AddMinutes(13).Format(), "2025-01-01 00:00:12");  // over a year's end
  EXPECT_EQ(t.AddMinutes(-60 * 24 * 366).Format(), "2023-12-31 23:47:12");  // back over a leap day
  EXPECT_THROW(DateTime::MinValue().AddMinutes(-1), std::out_of_range);
  EXPECT_THROW(DateTime::MaxValue().AddMinutes(1), std::out_of_range);
  EXPECT_THROW(t.AddMinutes(std::numeric_limits<std::int64_t>::min()), std::out_of_range);
}

}  // namespace
}  // namespace Foundation
