#pragma once
// Turns the interface when the device turns or a window changes shape: asks
// the window's root controller (through the controller presented topmost
// over it) and, when it agrees, gives the root's hierarchy the new
// orientation, turns or resizes the root's view and every view presented
// over it, and runs the rotation callbacks. See UIViewController for the
// contract. Used by UIViewController only. Main thread only.

#include <optional>

#include "Platform/UIKit/UIDevice.h"
#include "Platform/UIKit/UIInterfaceOrientation.h"

namespace UIKit {

class UIViewController;

class UIInterfaceRotation {
 public:
  // Starts following the device's orientation (once per process).
  static void FollowDevice();
  // The window that `owner`'s view is a direct subview of changed size.
  static void WindowResized(UIViewController& owner);

 private:
  static void DeviceTurned(UIDeviceOrientation orientation);
  // Turns the presentation chain that starts at `base` to `orientation`:
  // turning its views about their centres, or (`windowSize` given) laying
  // them out over the new window size.
  static void Turn(UIViewController& base, UIInterfaceOrientation orientation, std::optional<CGSize> windowSize);
};

}  // namespace UIKit
