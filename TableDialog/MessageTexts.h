#pragma once
// The texts of the message rows, in one place.

#include <string_view>

namespace TableDialog::MessageTexts {

// A message from the day before, within the last 24 hours (nine characters).
inline constexpr std::string_view kYesterday = "Yesterday";
// A message from within the last six days: the weekday's full name.
inline constexpr std::string_view kWeekdayPattern = "EEEE";

}  // namespace TableDialog::MessageTexts
