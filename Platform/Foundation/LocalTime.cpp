/*
 * Converts a UTC date by asking the process's local zone, TimeZone::Local.
 */
#include "Platform/Foundation/LocalTime.h"

#include "Platform/Foundation/TimeZone.h"

namespace Foundation {

DateTime ToLocalTime(DateTime utc) { return TimeZone::Local().ToLocal(utc); }

}  // namespace Foundation
