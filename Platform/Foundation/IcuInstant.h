#pragma once
// Internal to Foundation: DateTime values as ICU's instants (milliseconds
// since 1970-01-01 00:00 UTC). Whole seconds only, like DateTime.

#include <unicode/utypes.h>

#include <cmath>
#include <cstdint>

#include "Platform/Foundation/DateTime.h"

namespace Foundation::Icu {

// Seconds from 0001-01-01 to 1970-01-01, both proleptic Gregorian.
inline constexpr std::int64_t kUnixEpochSeconds = 62135596800;

inline UDate ToUDate(DateTime value) noexcept {
  return static_cast<UDate>((value.Seconds() - kUnixEpochSeconds) * 1000);
}

// The instant rounded down to its second, clamped to DateTime's range.
inline DateTime FromUDate(UDate instant) {
  const double seconds = std::floor(instant / 1000.0) + static_cast<double>(kUnixEpochSeconds);
  if (!(seconds > 0)) return DateTime::MinValue();
  const DateTime max = DateTime::MaxValue();
  if (seconds >= static_cast<double>(max.Seconds())) return max;
  return DateTime::MinValue().AddSeconds(static_cast<std::int64_t>(seconds));
}

}  // namespace Foundation::Icu
