#pragma once
// UTC dates expressed in the process's local zone (TimeZone::Local, which
// follows TZ as it was when the zone was first used). Thread-safe.

#include "Platform/Foundation/DateTime.h"

namespace Foundation {

// `utc` in the local zone, with the zone's offset at that instant (so
// summer and winter dates each get their own).
DateTime ToLocalTime(DateTime utc);

}  // namespace Foundation
