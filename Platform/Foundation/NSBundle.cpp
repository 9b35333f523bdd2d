/*
 * Serves the process's single information dictionary, seeded from the build's version and name
 * macros. Reads and test overrides share one mutex.
 */
#include "Platform/Foundation/NSBundle.h"

namespace Foundation {

NSBundle& NSBundle::MainBundle() {
  static NSBundle bundle;
  return bundle;
}

NSBundle::NSBundle() : info_(BuiltInfo()) {}

// A fresh map on each call, so restoring discards every override and every added key.
std::map<std::string, std::string, std::less<>> NSBundle::BuiltInfo() {
  return {{std::string(kVersionKey), MELODECK_BUNDLE_VERSION}, {std::string(kNameKey), MELODECK_BUNDLE_NAME}};
}

std::optional<std::string> NSBundle::ObjectForInfoDictionaryKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  const auto it = info_.find(key);
  if (it == info_.end()) return std::nullopt;
  return it->second;
}

std::string NSBundle::Version() const { return ObjectForInfoDictionaryKey(kVersionKey).value_or(std::string()); }
std::string NSBundle::Name() const { return ObjectForInfoDictionaryKey(kNameKey).value_or(std::string()); }

void NSBundle::SetInfoDictionaryValue(std::string_view key, std::string value) {
  std::lock_guard lock(mutex_);
  info_.insert_or_assign(std::string(key), std::move(value));
}

void NSBundle::RestoreInfoDictionary() {
  // Built before the lock is taken. After the swap the old entries sit in `built`, destroyed after
  // the guard is released.
  auto built = BuiltInfo();
  std::lock_guard lock(mutex_);
  info_.swap(built);
}

}  // namespace Foundation
