// The zone, locale and date formatter of the platform layer, in named zones
// and locales (never the machine's).

#include <gtest/gtest.h>

#include "Platform/Foundation/LocalTime.h"
#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/NSDateFormatter.h"
#include "Platform/Foundation/TimeZone.h"

namespace Foundation {
namespace {

// Parses "YYYY-MM-DD HH:MM:SS" text into a DateTime. The same form serves both UTC instants and
// local wall times, and Format gives it back in that form, so expected values compare as text.
DateTime At(const char* text) { return DateTime::Parse(text); }

// Weekdays count from 0 for Sunday: 2024-12-31 is a Tuesday (2), 2025-01-01 a Wednesday (3) and
// 2024-06-01 a Saturday (6).
TEST(TimeZone, GivesLocalTimesAcrossSummerTimeAndYearEnds) {
  struct Case {
    const char* zone;
    const char* utc;
    const char* local;
    int weekday;
  };
  // Berlin moves from +1 h to +2 h at 01:00 UTC on 31 March and back at 01:00 UTC on 27 October.
  // Sao Paulo moves from -3 h to -2 h at 03:00 UTC on 4 November 2018, and New York is at -4 h
  // just after its March change.
  const Case cases[] = {
      {"Europe/Berlin", "2024-03-31 00:59:00", "2024-03-31 01:59:00", 0},  // last minute before the jump
      {"Europe/Berlin", "2024-03-31 01:00:00", "2024-03-31 03:00:00", 0},  // 02:00 skipped
      {"Europe/Berlin", "2024-10-27 00:30:00", "2024-10-27 02:30:00", 0},  // 02:30 summer time
      {"Europe/Berlin", "2024-10-27 01:30:00", "2024-10-27 02:30:00", 0},  // 02:30 again, winter time
      {"Europe/Berlin", "2024-12-31 23:30:00", "2025-01-01 00:30:00", 3},
      {"Asia/Tokyo", "2024-12-31 23:30:00", "2025-01-01 08:30:00", 3},
      {"America/New_York", "2024-12-31 23:30:00", "2024-12-31 18:30:00", 2},
      {"America/New_York", "2024-03-10 07:00:00", "2024-03-10 03:00:00", 0},
      {"America/Sao_Paulo", "2018-11-04 02:59:59", "2018-11-03 23:59:59", 6},
      {"America/Sao_Paulo", "2018-11-04 03:00:00", "2018-11-04 01:00:00", 0},  // midnight skipped
      {"UTC", "2024-06-01 12:00:00", "2024-06-01 12:00:00", 6},
  };
  for (const auto& c : cases) {
    // The trace labels a failure with the zone and the instant, since all cases share one loop.
    SCOPED_TRACE(std::string(c.zone) + " " + c.utc);
    const TimeZone zone(c.zone);
    EXPECT_EQ(zone.ToLocal(At(c.utc)).Format(), c.local);
    EXPECT_EQ(zone.Weekday(At(c.utc)), c.weekday);
    // The offset must equal local wall time minus the instant: for example +3600 s for Berlin in
    // winter, +32400 s for Tokyo and -18000 s for New York in December.
    EXPECT_EQ(zone.OffsetSeconds(At(c.utc)), zone.ToLocal(At(c.utc)).SecondsSince(At(c.utc)));
  }
}

// A skipped wall time is read with the offset in force before the jump. Berlin 02:30 under +1 h
// gives 01:30 UTC, which is shown as 03:30. New York 02:15 under -5 h gives 07:15 UTC. A repeated
// wall time gives the earlier instant, under summer time.
TEST(TimeZone, FindsTheInstantOfALocalTimeMovingSkippedTimesForward) {
  struct Case {
    const char* zone;
    const char* local;
    const char* utc;
  };
  const Case cases[] = {
      {"Europe/Berlin", "2024-03-31 01:59:00", "2024-03-31 00:59:00"},
      {"Europe/Berlin", "2024-03-31 02:30:00", "2024-03-31 01:30:00"},  // skipped: shown as 03:30
      {"Europe/Berlin", "2024-03-31 03:00:00", "2024-03-31 01:00:00"},
      {"Europe/Berlin", "2024-10-27 02:30:00", "2024-10-27 00:30:00"},  // shown twice: the earlier
      {"Europe/Berlin", "2024-10-27 03:00:00", "2024-10-27 02:00:00"},
      {"America/Sao_Paulo", "2018-11-04 00:00:00", "2018-11-04 03:00:00"},  // the day begins at 01:00
      {"Asia/Tokyo", "2025-01-01 00:00:00", "2024-12-31 15:00:00"},
      {"America/New_York", "2024-03-10 02:15:00", "2024-03-10 07:15:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.local);
    EXPECT_EQ(TimeZone(c.zone).ToUtc(At(c.local)).Format(), c.utc);
  }
  const TimeZone saoPaulo("America/Sao_Paulo");
  // 20:00 UTC on 4 November is 18:00 local. That day's first instant is 03:00 UTC, shown as 01:00
  // local, because midnight was skipped; the Day check confirms it is still the 4th and not the
  // 3rd.
  const DateTime first = saoPaulo.StartOfLocalDay(At("2018-11-04 20:00:00"));
  EXPECT_EQ(first.Format(), "2018-11-04 03:00:00");
  EXPECT_EQ(saoPaulo.ToLocal(first).Day(), 4);
  // The ends of the range stay inside it.
  EXPECT_EQ(TimeZone("Asia/Tokyo").ToUtc(DateTime::MinValue()), DateTime::MinValue());
  // New York's negative offset would move MinValue earlier still, yet the result stays MinValue.
  EXPECT_EQ(TimeZone("America/New_York").ToLocal(DateTime::MinValue()), DateTime::MinValue());
}

// The leading ':' and the "/usr/share/zoneinfo/" prefix are both stripped, in that order, as the
// ":/usr/share/zoneinfo/UTC" case shows. An empty value stays empty.
TEST(TimeZone, TakesTheZoneNameOfATzValue) {
  const std::pair<const char*, const char*> cases[] = {
      {"Europe/Berlin", "Europe/Berlin"},
      {":Asia/Tokyo", "Asia/Tokyo"},
      {"/usr/share/zoneinfo/America/New_York", "America/New_York"},
      {":/usr/share/zoneinfo/UTC", "UTC"},
      {"", ""},
  };
  for (const auto& [tz, name] : cases) {
    SCOPED_TRACE(tz);
    EXPECT_EQ(TimeZone::NameFromTz(tz), name);
  }
}

// SetLocal replaces the zone that ToLocalTime uses for the whole process, so one instant shows
// 08:30 on 1 January under Tokyo and 18:30 on 31 December under New York.
TEST(TimeZone, RejectsUnknownNamesAndReplacesTheLocalZone) {
  EXPECT_THROW(TimeZone("Mars/Olympus_Mons"), std::invalid_argument);
  EXPECT_THROW(TimeZone(""), std::invalid_argument);
  TimeZone::SetLocal(TimeZone("Asia/Tokyo"));
  EXPECT_EQ(TimeZone::Local().Name(), "Asia/Tokyo");
  EXPECT_EQ(ToLocalTime(At("2024-12-31 23:30:00")).Format(), "2025-01-01 08:30:00");
  TimeZone::SetLocal(TimeZone("America/New_York"));
  EXPECT_EQ(ToLocalTime(At("2024-12-31 23:30:00")).Format(), "2024-12-31 18:30:00");
  // Local() hands back a value, and assigning another zone to it leaves the local zone unchanged.
  TimeZone copy = TimeZone::Local();
  copy = TimeZone("UTC");
  EXPECT_EQ(TimeZone::Local().Name(), "America/New_York");  // a copy is its own
}

// The identifier ends at the first '.' or '@', so the codeset and modifier are dropped. "C",
// "POSIX", "C.UTF-8" and the empty value give no identifier.
TEST(Locale, TakesTheIdentifierOfALangValue) {
  const std::pair<const char*, const char*> cases[] = {
      {"de_DE.UTF-8", "de_DE"}, {"en_US", "en_US"}, {"fr_FR@euro", "fr_FR"}, {"sr_RS.UTF-8@latin", "sr_RS"},
      {"C", ""},                {"POSIX", ""},      {"C.UTF-8", ""},         {"", ""},
  };
  for (const auto& [lang, identifier] : cases) {
    SCOPED_TRACE(lang);
    EXPECT_EQ(Locale::IdentifierFromLang(lang), identifier);
  }
  Locale::SetCurrent(Locale("de_DE"));
  EXPECT_EQ(Locale::Current().Identifier(), "de_DE");
}

TEST(NSDateFormatter, FormatsByStyleAndPatternInItsLocaleAndZone) {
  struct Case {
    const char* locale;
    const char* zone;
    NSDateFormatterStyle date;
    NSDateFormatterStyle time;
    const char* pattern;
    const char* expected;
  };
  using S = NSDateFormatterStyle;
  const Case cases[] = {
      {"en_US", "America/New_York", S::Short, S::None, "", "12/31/24"},
      {"en_US", "America/New_York", S::Medium, S::None, "", "Dec 31, 2024"},
      {"en_US", "America/New_York", S::Long, S::None, "", "December 31, 2024"},
      {"en_US", "America/New_York", S::Full, S::None, "", "Tuesday, December 31, 2024"},
      {"en_US", "America/New_York", S::None, S::Short, "", "6:30\u202FPM"},
      {"en_US", "Asia/Tokyo", S::Short, S::Short, "", "1/1/25, 8:30\u202FAM"},
      {"en_US", "Europe/Berlin", S::None, S::None, "MMMM yyyy", "January 2025"},
      {"en_US", "America/New_York", S::None, S::None, "MMMM yyyy", "December 2024"},
      {"de_DE", "Europe/Berlin", S::Short, S::None, "", "01.01.25"},
      {"de_DE", "Europe/Berlin", S::None, S::None, "MMMM yyyy", "Januar 2025"},
      {"en_US", "Europe/Berlin", S::None, S::None, "", ""},  // nothing asked for
      {":/usr/share/zoneinfo/Europe/Berlin", "UTC", S::Medium, S::None, "", "2024 M12 31"},  // not a locale: root
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.zone + " " + c.pattern);
    NSDateFormatter formatter;
    formatter.SetLocale(Locale(c.locale));
    formatter.SetTimeZone(TimeZone(c.zone));
    formatter.SetDateStyle(c.date);
    formatter.SetTimeStyle(c.time);
    // The pattern is set after the styles, since setting a style clears it. Without a pattern the
    // styles alone decide the text, and two None styles give an empty string.
    if (*c.pattern) formatter.SetDateFormat(c.pattern);
    EXPECT_EQ(formatter.StringFromDate(At("2024-12-31 23:30:00")), c.expected);
  }
}

// Setting a date style drops the pattern, and the same instant then follows the new zone: Jan 1 in
// Berlin, Dec 31 in New York.
TEST(NSDateFormatter, ChangesFormatAfterASettingChangesAndNamesWeekdays) {
  NSDateFormatter formatter;
  formatter.SetLocale(Locale("en_US"));
  formatter.SetTimeZone(TimeZone("Europe/Berlin"));
  formatter.SetDateFormat("MMMM yyyy");
  EXPECT_EQ(formatter.DateStyle(), NSDateFormatterStyle::None);
  EXPECT_EQ(formatter.StringFromDate(At("2024-12-31 23:30:00")), "January 2025");
  formatter.SetDateStyle(NSDateFormatterStyle::Medium);  // drops the pattern
  EXPECT_EQ(formatter.DateFormat(), "");
  EXPECT_EQ(formatter.StringFromDate(At("2024-12-31 23:30:00")), "Jan 1, 2025");
  formatter.SetTimeZone(TimeZone("America/New_York"));
  EXPECT_EQ(formatter.StringFromDate(At("2024-12-31 23:30:00")), "Dec 31, 2024");

  // Weekday symbols run from Sunday to Saturday, so index 1 is Monday, and they follow the
  // formatter's locale.
  const std::vector<std::string> full = formatter.WeekdaySymbols();
  ASSERT_EQ(full.size(), 7u);
  EXPECT_EQ(full.front(), "Sunday");
  EXPECT_EQ(full.back(), "Saturday");
  EXPECT_EQ(formatter.ShortWeekdaySymbols()[1], "Mon");
  formatter.SetLocale(Locale("de_DE"));
  EXPECT_EQ(formatter.WeekdaySymbols()[0], "Sonntag");
}

// The current locale and local zone are set before the formatter is made, and it starts from them.
// Tokyo puts 23:30 UTC on 1 January.
TEST(NSDateFormatter, StartsFromTheCurrentLocaleAndLocalZone) {
  Locale::SetCurrent(Locale("en_US"));
  TimeZone::SetLocal(TimeZone("Asia/Tokyo"));
  NSDateFormatter formatter;
  formatter.SetDateStyle(NSDateFormatterStyle::Medium);
  EXPECT_EQ(formatter.Locale().Identifier(), "en_US");
  EXPECT_EQ(formatter.StringFromDate(At("2024-12-31 23:30:00")), "Jan 1, 2025");
}

}  // namespace
}  // namespace Foundation
