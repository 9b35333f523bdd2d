#pragma once
// Pins the local zone of a test program to Central Europe before anything
// reads it (the zone is read once per process), so local times are known:
// UTC+1 in winter, UTC+2 in summer.

#include <cstdlib>

namespace TableDialogTest {

inline const bool kTimeZonePinned = [] {
  setenv("TZ", "Europe/Berlin", 1);
  return true;
}();

}  // namespace TableDialogTest
