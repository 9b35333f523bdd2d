// AppState's network-activity counter, the reachability answer and the
// no-connection alert.

#include <atomic>
#include <memory>
#include <mutex>

#include "Melodeck/Core/AppState.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UIApplication.h"

namespace Melodeck {
namespace {

// Guards the count; the indicator is set while it is held, so the indicator
// always matches the count's last change. The application counts this
// counter's users among its others (the toolkits'), so the indicator stays
// on while any of them runs.
std::mutex activityLock;
int activityCount = 0;

std::atomic<bool> hostReachable{false};

constexpr const char* kNoConnectionTitle = "No connection to the music service";
constexpr const char* kNoConnectionButton = "OK";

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

void AppState::ResetNetworkActivityForTests() {
  {
    std::lock_guard lock(activityLock);
    for (; activityCount > 0; --activityCount) UIKit::UIApplication::SharedApplication().EndNetworkActivity();
  }
  hostReachable.store(false);
}

bool AppState::HostReachable() noexcept { return hostReachable.load(); }
void AppState::SetHostReachable(bool reachable) noexcept { hostReachable.store(reachable); }

void AppState::ShowNoConnectionAlert() {
  std::make_shared<UIKit::UIAlertView>(kNoConnectionTitle, "", kNoConnectionButton)->Show();
}

}  // namespace Melodeck
