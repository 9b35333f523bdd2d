#pragma once
// Local notifications shown by the desktop's notification service
// (org.freedesktop.Notifications on the session bus): the application name
// "Melodeck", the program's icon, the alert body as the text and the alert
// action as the one action. A notification with a fire date in the future is
// held on the bus thread until then. CloseAll withdraws those shown and those
// still held.
//
// Without a session bus nothing is sent (the application's log line stands);
// a bus without the service answers Notify with an error, logged once.
//
// Threads: any thread; nothing waits on the bus. The ids the service gives
// and the held notifications live on the bus thread.

#include "Platform/UIKit/UILocalNotification.h"

namespace UIKit {

class DesktopNotifications {
 public:
  static void Show(const UILocalNotification& notification);
  static void CloseAll();
};

}  // namespace UIKit
