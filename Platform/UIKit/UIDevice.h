#pragma once
// Stands in for the platform's device description: the system version text
// ("major.minor.patch"), fixed for this platform and settable by tests.
//
// Threads: any; the text is guarded by the device's own lock.

#include <mutex>
#include <string>

namespace UIKit {

class UIDevice {
 public:
  // The device the program runs on.
  static UIDevice& CurrentDevice() noexcept;

  UIDevice(const UIDevice&) = delete;
  UIDevice& operator=(const UIDevice&) = delete;

  std::string SystemVersion() const;
  void SetSystemVersion(std::string version);

  // The version this platform reports.
  static constexpr const char* DefaultSystemVersion = "5.1.1";

 private:
  UIDevice() = default;

  mutable std::mutex mutex_;
  std::string systemVersion_ = DefaultSystemVersion;
};

}  // namespace UIKit
