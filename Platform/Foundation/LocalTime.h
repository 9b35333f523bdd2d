#pragma once
// Stands in for the platform's local time zone (ICU's default zone, which
// follows TZ as it was when the zone was first used): UTC dates expressed in
// local time. Thread-safe.

#include "Platform/Foundation/DateTime.h"

namespace Foundation {

// `utc` in the local zone, with the zone's offset at that instant (so
// summer and winter dates each get their own).
DateTime ToLocalTime(DateTime utc);

}  // namespace Foundation
