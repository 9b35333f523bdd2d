/*
 * Holds one owned ICU zone per object and converts UTC instants to and from local wall times
 * through ICU's millisecond offsets. The process's local zone is built on first use behind a
 * mutex, from TZ when ICU knows that name and else from host detection; Local hands out clones of
 * it and SetLocal replaces it.
 */
#include "Platform/Foundation/TimeZone.h"

#include <unicode/basictz.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "Platform/Foundation/IcuInstant.h"

namespace Foundation {
namespace {

// Null when ICU does not know the name (it answers with its unknown zone).
std::unique_ptr<icu::TimeZone> ZoneNamed(std::string_view name) {
  const icu::UnicodeString id =
      icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(id));
  // For an unknown id ICU returns a copy of its unknown zone rather than null, so comparing with
  // that zone is what rejects a bad name.
  if (!zone || *zone == icu::TimeZone::getUnknown()) return nullptr;
  return zone;
}

std::unique_ptr<icu::TimeZone> ZoneFromEnvironment() {
  // A TZ that ICU cannot name falls through to host detection instead of throwing.
  if (const char* tz = std::getenv("TZ"); tz && *tz)
    if (auto zone = ZoneNamed(TimeZone::NameFromTz(tz))) return zone;
  return std::unique_ptr<icu::TimeZone>(icu::TimeZone::detectHostTimeZone());
}

struct LocalZone {
  std::mutex lock;
  std::unique_ptr<icu::TimeZone> zone;  // guarded by lock; made on first use
};

LocalZone& TheLocalZone() {
  static LocalZone local;
  return local;
}

}  // namespace

std::string_view TimeZone::NameFromTz(std::string_view tz) noexcept {
  // Example: ":/usr/share/zoneinfo/Europe/Berlin" drops the ':', then everything through the last
  // "zoneinfo/", leaving "Europe/Berlin"; the result views the caller's text.
  if (!tz.empty() && tz.front() == ':') tz.remove_prefix(1);
  constexpr std::string_view kFolder = "zoneinfo/";
  if (const auto at = tz.rfind(kFolder); at != std::string_view::npos) tz.remove_prefix(at + kFolder.size());
  return tz;
}

TimeZone::TimeZone(std::string_view name) : zone_(ZoneNamed(name)) {
  // Only the first 80 bytes of the name go into the message.
  if (!zone_) throw std::invalid_argument("unknown time zone: " + std::string(name.substr(0, 80)));
}

TimeZone::TimeZone(std::unique_ptr<icu::TimeZone> zone) noexcept : zone_(std::move(zone)) {}
TimeZone::TimeZone(const TimeZone& other) : zone_(other.zone_->clone()) {}
TimeZone& TimeZone::operator=(const TimeZone& other) {
  if (this != &other) zone_.reset(other.zone_->clone());
  return *this;
}
TimeZone::TimeZone(TimeZone&&) noexcept = default;
TimeZone& TimeZone::operator=(TimeZone&&) noexcept = default;
TimeZone::~TimeZone() = default;

TimeZone TimeZone::Local() {
  LocalZone& local = TheLocalZone();
  const std::lock_guard guard(local.lock);
  if (!local.zone) local.zone = ZoneFromEnvironment();
  // The clone keeps the returned copy unaffected by a later SetLocal.
  return TimeZone(std::unique_ptr<icu::TimeZone>(local.zone->clone()));
}

void TimeZone::SetLocal(const TimeZone& zone) {
  LocalZone& local = TheLocalZone();
  // Cloned before locking, so the lock covers only the replacement.
  std::unique_ptr<icu::TimeZone> copy(zone.zone_->clone());
  const std::lock_guard guard(local.lock);
  local.zone = std::move(copy);
}

std::string TimeZone::Name() const {
  icu::UnicodeString id;
  zone_->getID(id);
  std::string name;
  id.toUTF8String(name);
  return name;
}

int TimeZone::OffsetSeconds(DateTime utc) const {
  int32_t raw = 0;
  int32_t dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  zone_->getOffset(Icu::ToUDate(utc), false, raw, dst, status);
  // ICU answers in milliseconds, standard plus daylight: raw 3600000 and dst 3600000 give 7200
  // seconds; a failed lookup counts as offset 0.
  return U_FAILURE(status) ? 0 : (raw + dst) / 1000;
}

DateTime TimeZone::ToLocal(DateTime utc) const {
  const int offset = OffsetSeconds(utc);
  try {
    return utc.AddSeconds(offset);
  } catch (const std::out_of_range&) {
    // When the shift leaves the DateTime range, the result clamps to the end the offset pushes
    // toward.
    return offset < 0 ? DateTime::MinValue() : DateTime::MaxValue();
  }
}

DateTime TimeZone::ToUtc(DateTime local) const {
  // The offset in force just before any change at this wall time: for a
  // skipped time that moves it forward, for a repeated one it is the first.
  const UDate wall = Icu::ToUDate(local);
  int32_t raw = 0;
  int32_t dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  if (const auto* basic = dynamic_cast<const icu::BasicTimeZone*>(zone_.get()))
    basic->getOffsetFromLocal(wall, UCAL_TZ_LOCAL_FORMER, UCAL_TZ_LOCAL_FORMER, raw, dst, status);
  else
    zone_->getOffset(wall, true, raw, dst, status);
  if (U_FAILURE(status)) return local;
  try {
    // Example: at +02:00 raw+dst is 7200000 ms, so 12:00 local becomes 10:00 UTC.
    return local.AddSeconds(-static_cast<std::int64_t>(raw + dst) / 1000);
  } catch (const std::out_of_range&) {
    return raw + dst > 0 ? DateTime::MinValue() : DateTime::MaxValue();
  }
}

}  // namespace Foundation
