#pragma once
// Stands in for the platform's main bundle: the program's information
// dictionary, of which this platform knows the bundle version and the
// bundle name. Both come from the build (the CMake project's version and
// name); tests may override entries.
//
// Threads: any thread; entries are guarded by the bundle's own lock.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace Foundation {

class NSBundle {
 public:
  // The platform's keys of the information dictionary.
  static constexpr std::string_view kVersionKey = "CFBundleVersion";
  static constexpr std::string_view kNameKey = "CFBundleName";

  static NSBundle& MainBundle();

  NSBundle(const NSBundle&) = delete;
  NSBundle& operator=(const NSBundle&) = delete;

  // The entry for `key`, or none.
  std::optional<std::string> ObjectForInfoDictionaryKey(std::string_view key) const;
  // The version and name entries (empty when missing).
  std::string Version() const;
  std::string Name() const;

  // For tests: sets an entry, or goes back to what the build gave.
  void SetInfoDictionaryValue(std::string_view key, std::string value);
  void RestoreInfoDictionary();

 private:
  NSBundle();
  static std::map<std::string, std::string, std::less<>> BuiltInfo();

  mutable std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> info_;  // guarded by mutex_
};

}  // namespace Foundation
