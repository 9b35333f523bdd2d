#pragma once
// Stands in for the platform's time zone, over ICU: the one way from the
// program's UTC instants to local dates and times and back.
//
// The process's local zone comes from TZ (a zone name such as
// "Europe/Berlin", optionally after ':' or as a path under a zoneinfo
// folder), else from the system, read once on first use; tests replace it
// with SetLocal before or after.
//
// A TimeZone is a value: copies are independent, and each object is used by
// one thread at a time. Local and SetLocal may be called from any thread.

#include <memory>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

#include "Platform/Foundation/DateTime.h"

U_NAMESPACE_BEGIN
class TimeZone;
U_NAMESPACE_END

namespace Foundation {

class TimeZone {
 public:
  // The zone of an ICU/Olson name (e.g. "America/Sao_Paulo", "UTC"); throws
  // std::invalid_argument for a name ICU does not know.
  explicit TimeZone(std::string_view name);
  TimeZone(const TimeZone& other);
  TimeZone& operator=(const TimeZone& other);
  TimeZone(TimeZone&&) noexcept;
  TimeZone& operator=(TimeZone&&) noexcept;
  ~TimeZone();

  // A copy of the process's local zone.
  static TimeZone Local();
  // Makes `zone` the local zone for everything asked afterwards.
  static void SetLocal(const TimeZone& zone);
  // The zone name a TZ value gives: ":Europe/Berlin" and
  // "/usr/share/zoneinfo/Europe/Berlin" both name Europe/Berlin.
  static std::string_view NameFromTz(std::string_view tz) noexcept;

  // The zone's name, as given or as the system reports it.
  std::string Name() const;
  // The offset from UTC in seconds at the instant `utc` (summer time included).
  int OffsetSeconds(DateTime utc) const;
  // The local date and time (a DateTime without zone) of the UTC instant.
  DateTime ToLocal(DateTime utc) const;
  // The UTC instant at which the local clock shows `local`. A local time the
  // clock skips (spring forward) moves forward by the gap (02:30 becomes
  // 03:30 when 02:00 jumps to 03:00); a time shown twice (fall back) gives the
  // earlier instant.
  DateTime ToUtc(DateTime local) const;
  // Sunday 0 to Saturday 6 of the local date of `utc`.
  int Weekday(DateTime utc) const { return ToLocal(utc).DayOfWeek(); }
  // The first instant of the local day that holds `utc` (later than local
  // midnight when the zone skips midnight that day).
  DateTime StartOfLocalDay(DateTime utc) const { return ToUtc(ToLocal(utc).Date()); }

  // The ICU zone, for the formatters of this layer.
  const icu::TimeZone& Icu() const noexcept { return *zone_; }

 private:
  explicit TimeZone(std::unique_ptr<icu::TimeZone> zone) noexcept;

  std::unique_ptr<icu::TimeZone> zone_;
};

}  // namespace Foundation
