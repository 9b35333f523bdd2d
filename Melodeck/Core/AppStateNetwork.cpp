// AppState's network-activity counter.

#include <mutex>

#include "Melodeck/Core/AppState.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UIKit/UIApplication.h"

namespace Melodeck {
namespace {

// Guards the count; the indicator is set while it is held, so the indicator
// always matches the count's last change.
std::mutex activityLock;
int activityCount = 0;

}  // namespace

void AppState::PushNetworkActivity() {
  std::lock_guard lock(activityLock);
  ++activityCount;
  UIKit::UIApplication::SharedApplication().SetNetworkActivityIndicatorVisible(true);
}

void AppState::PopNetworkActivity() {
  std::lock_guard lock(activityLock);
  --activityCount;
  if (activityCount < 1) {
    if (activityCount < 0) {
      Foundation::WriteLogLine("Network activity popped more often than pushed");
      activityCount = 0;
    }
    UIKit::UIApplication::SharedApplication().SetNetworkActivityIndicatorVisible(false);
  }
}

int AppState::NetworkActivityCount() {
  std::lock_guard lock(activityLock);
  return activityCount;
}

void AppState::ResetNetworkActivityForTests() {
  std::lock_guard lock(activityLock);
  activityCount = 0;
  UIKit::UIApplication::SharedApplication().SetNetworkActivityIndicatorVisible(false);
}

}  // namespace Melodeck
