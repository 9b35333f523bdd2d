#include "Platform/Foundation/LocalTime.h"

#include <unicode/timezone.h>

#include <chrono>
#include <memory>

namespace Foundation {

DateTime ToLocalTime(DateTime utc) {
  // A copy per call: ICU zones are not to be shared between threads.
  const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
  const auto sinceEpoch = utc.ToTimePoint().time_since_epoch();
  const UDate instant = static_cast<UDate>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count());
  int32_t rawOffset = 0;
  int32_t dstOffset = 0;
  UErrorCode status = U_ZERO_ERROR;
  zone->getOffset(instant, false, rawOffset, dstOffset, status);
  if (U_FAILURE(status)) return utc;
  const auto offset = std::chrono::milliseconds(rawOffset + dstOffset);
  return DateTime::FromTimePoint(utc.ToTimePoint() + offset);
}

}  // namespace Foundation
