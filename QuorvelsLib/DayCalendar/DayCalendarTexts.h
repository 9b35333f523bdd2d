#pragma once
// The texts the day calendar shows and writes, in one place.

namespace QuorvelsLib::DayCalendar::DayCalendarTexts {

// Hour labels: twelve o'clock and midday; the hours 1-11 are numerals.
inline constexpr const char* Twelve = "12";
inline constexpr const char* Noon = "Noon";
// Period suffixes.
inline constexpr const char* Morning = "AM";
inline constexpr const char* Afternoon = "PM";
// The log line of each placed event, followed by its hour and rounded minute.
inline constexpr const char* PlacedEvent = "Calendar event placed at ";

}  // namespace QuorvelsLib::DayCalendar::DayCalendarTexts
