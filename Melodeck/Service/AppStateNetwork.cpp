// AppState's network-activity counter.

#include "Melodeck/Service/AppStateNetwork.h"

#include <mutex>

#include "Platform/Foundation/Log.h"
#include "Platform/UIKit/UIApplication.h"

namespace Melodeck {
namespace {

// Guards the count; the indicator is set while it is held, so the indicator
// always matches the count's last change. The application counts this
// counter's users among its others (the toolkits'), so the indicator stays
// on while any of them runs.
std::mutex activityLock;
int activityCount = 0;

void ResetNetworkActivity() {
  std::lock_guard lock(activityLock);
  for (; activityCount > 0; --activityCount) UIKit::UIApplication::SharedApplication().EndNetworkActivity();
}

[[maybe_unused]] const bool networkResetRegistered = (AppState::AddResetForTests(&ResetNetworkActivity), true);

}  // namespace

void AppState::PushNetworkActivity() {
  std::lock_guard lock(activityLock);
  ++activityCount;
  UIKit::UIApplication::SharedApplication().BeginNetworkActivity();
}

void AppState::PopNetworkActivity() {
  std::lock_guard lock(activityLock);
  if (activityCount < 1) {
    Foundation::WriteLogLine("Network activity popped more often than pushed");
    activityCount = 0;
    return;
  }
  --activityCount;
  UIKit::UIApplication::SharedApplication().EndNetworkActivity();
}

int AppState::NetworkActivityCount() {
  std::lock_guard lock(activityLock);
  return activityCount;
}

}  // namespace Melodeck
