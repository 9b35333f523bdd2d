#pragma once
// The texts of the date rows, their editing buttons and the month calendar,
// in one place.

#include <string_view>

namespace TableDialog::DateTexts {

// Shown by a date row whose value is before the year 2000.
inline constexpr std::string_view kNoDate = "No date";
// Between the date and the time of a date-and-time row.
inline constexpr std::string_view kSeparator = " ";
inline constexpr std::string_view kDone = "Done";
inline constexpr std::string_view kClear = "Clear";
// The switch between the wheels and the calendar.
inline constexpr std::string_view kSwitch = "Switch";

inline constexpr std::string_view kToday = "Today";
inline constexpr std::string_view kTomorrow = "Tomorrow";
inline constexpr std::string_view kNextWeek = "Next week";
// The month title's pattern (nine characters).
inline constexpr std::string_view kMonthTitleFormat = "MMMM yyyy";
// The stand-alone calendar controller's date text and log lines.
inline constexpr std::string_view kControllerDateFormat = "yyyy-MM-dd";
inline constexpr std::string_view kMarkedDaysLog = "Calendar with marked days: ";
inline constexpr std::string_view kDateSelectedLog = "Calendar day selected: ";
inline constexpr std::string_view kSelectionFinishedLog = "Calendar selection finished: ";

}  // namespace TableDialog::DateTexts
