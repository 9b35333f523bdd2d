#pragma once
// Stands in for the platform's local notification: a message the program
// hands to the system for the user. Here the application records it (see
// UIApplication::PresentedLocalNotifications) and logs one line.

#include <optional>
#include <string>

#include "Platform/Foundation/Clock.h"

namespace UIKit {

struct UILocalNotification {
  static constexpr const char* kDefaultSoundName = "UILocalNotificationDefaultSoundName";

  std::string AlertBody;
  std::string AlertAction;
  bool HasAction = true;
  std::string SoundName;
  std::optional<Foundation::WallTime> FireDate;
  // Empty: the date is absolute; otherwise a time-zone name ("default" for
  // the device's zone).
  std::string TimeZone;
  int ApplicationIconBadgeNumber = 0;
};

}  // namespace UIKit
