#pragma once
// Pins what the date rows and the calendar read from the machine: the
// locale (en_US), the local zone and the clock (a manual one, at a UTC
// instant). Restores the real clock when it goes.

#include <memory>
#include <string_view>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/DateTime.h"
#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/ManualClock.h"
#include "Platform/Foundation/TimeZone.h"

namespace TableDialog {

class KnownTime {
 public:
  KnownTime(std::string_view zone, std::string_view nowUtc) {
    Foundation::Locale::SetCurrent(Foundation::Locale("en_US"));
    Foundation::TimeZone::SetLocal(Foundation::TimeZone(zone));
    Set(nowUtc);
  }
  ~KnownTime() { Foundation::SetCurrentClock(nullptr); }
  KnownTime(const KnownTime&) = delete;
  KnownTime& operator=(const KnownTime&) = delete;

  // Makes "now" the UTC instant `nowUtc` ("YYYY-MM-DD HH:MM:SS").
  void Set(std::string_view nowUtc) {
    auto clock = std::make_unique<Foundation::ManualClock>(Foundation::DateTime::Parse(nowUtc).ToTimePoint());
    Foundation::SetCurrentClock(clock.get());
    clock_ = std::move(clock);
  }
  // Moves "now" (and the main queue's timers) on by `time`.
  void Advance(Foundation::Duration time) { clock_->Advance(time); }

 private:
  std::unique_ptr<Foundation::ManualClock> clock_;
};

}  // namespace TableDialog
