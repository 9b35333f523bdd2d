/*
 * A process-wide device object: the system version sits behind a mutex so any thread may use it,
 * and orientation changes fan out to observers kept in a token-keyed map.
 */
#include "Platform/UIKit/UIDevice.h"

#include <vector>

namespace UIKit {

UIDevice& UIDevice::CurrentDevice() noexcept {
  // Built on first call; C++ makes this initialisation thread-safe.
  static UIDevice device;
  return device;
}

std::string UIDevice::SystemVersion() const {
  std::lock_guard lock(versionMutex_);
  // Returns a copy, so the string is only read under the lock.
  return systemVersion_;
}

void UIDevice::SetSystemVersion(std::string version) {
  std::lock_guard lock(versionMutex_);
  systemVersion_ = std::move(version);
}

void UIDevice::SetOrientation(UIDeviceOrientation orientation) {
  // Setting the same orientation notifies no one.
  if (orientation == orientation_) return;
  orientation_ = orientation;
  // Copy first: an observer may add or remove observers.
  std::vector<std::function<void(UIDeviceOrientation)>> observers;
  for (const auto& [token, observer] : observers_) observers.push_back(observer);
  for (const auto& observer : observers) observer(orientation);
}

int UIDevice::AddOrientationObserver(std::function<void(UIDeviceOrientation)> observer) {
  const int token = nextToken_++;
  observers_[token] = std::move(observer);
  return token;
}

void UIDevice::RemoveOrientationObserver(int token) { observers_.erase(token); }

}  // namespace UIKit
