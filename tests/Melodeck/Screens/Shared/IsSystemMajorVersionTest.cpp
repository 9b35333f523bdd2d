/*
 * Checks that AppState::IsSystemMajorVersion compares only the part of the device's system version
 * before the first dot; "5" and "5.0" match, "6.1", "15.2" and empty do not.
 */
#include "Melodeck/Screens/Shared/IsSystemMajorVersion.h"

#include <gtest/gtest.h>

#include "Platform/UIKit/UIDevice.h"

namespace AppState = Melodeck::AppState;

TEST(IsSystemMajorVersion, SystemMajorVersionIsTheFirstDottedPart) {
  auto& device = UIKit::UIDevice::CurrentDevice();
  struct Case {
    const char* version;
    bool matches;
  } cases[] = {{UIKit::UIDevice::DefaultSystemVersion, true}, {"5", true},   {"5.0", true},
               {"6.1", false},                            {"15.2", false}, {"", false}};
  for (const Case& c : cases) {
    device.SetSystemVersion(c.version);
    EXPECT_EQ(AppState::IsSystemMajorVersion(), c.matches) << c.version;
  }
  // The shared device keeps its state, so its default version is put back.
  device.SetSystemVersion(UIKit::UIDevice::DefaultSystemVersion);
}
