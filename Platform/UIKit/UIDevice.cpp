#include "Platform/UIKit/UIDevice.h"

#include <utility>

namespace UIKit {

UIDevice& UIDevice::CurrentDevice() noexcept {
  static UIDevice device;
  return device;
}

std::string UIDevice::SystemVersion() const {
  std::lock_guard lock(mutex_);
  return systemVersion_;
}

void UIDevice::SetSystemVersion(std::string version) {
  std::lock_guard lock(mutex_);
  systemVersion_ = std::move(version);
}

}  // namespace UIKit
