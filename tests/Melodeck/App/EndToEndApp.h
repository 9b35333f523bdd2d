#pragma once
// One start of the program inside the test process, as the platform starts
// it: the program's own application object and delegate (AppMain's
// registrations: real screens, real players on the MELODECK_AUDIO sink) over
// `appRoot`, against the music service at `serviceUrl`. The test's thread is
// the main thread; Pump runs the main queue while the program's threads
// work. The destructor stops the program as the platform does at exit
// (WillTerminate) and resets the process's shared state.
//
// The library database's path is fixed once per process, so a process
// starts at most one app root (a later start of the same root is fine).

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Melodeck/Service/MusicService.h"
#include "Melodeck/Screens/Account/AccountController.h"
#include "Melodeck/Screens/Lists/BaseViewController.h"
#include "Melodeck/Screens/Root/iPhoneBaseViewController.h"
#include "Platform/UIKit/UIApplication.h"
#include "tests/support/MainQueue.h"
#include "tests/support/UIKitDriver.h"

namespace MelodeckTest {

class EndToEndApp {
 public:
  EndToEndApp(const std::filesystem::path& appRoot, const std::string& serviceUrl);
  ~EndToEndApp();
  EndToEndApp(const EndToEndApp&) = delete;
  EndToEndApp& operator=(const EndToEndApp&) = delete;

  Melodeck::iPhoneBaseViewController& Root() const;
  Melodeck::BaseViewController& Songs() const;
  Melodeck::BaseViewController& Artists() const;
  Melodeck::BaseViewController& Albums() const;
  Melodeck::BaseViewController& Genres() const;
  Melodeck::BaseViewController& Playlists() const;
  UIKitDriver& Ui() noexcept { return ui_; }
  // The sign-in screen while one is presented; null otherwise.
  std::shared_ptr<Melodeck::AccountController> SignInScreen() const;
  // Pumps until the sign-in screen is presented and no loading screen covers
  // it (a person waits for that); null when that does not happen in 30 s.
  std::shared_ptr<Melodeck::AccountController> ShownSignInScreen();

  // The tab bar's order.
  enum class Tab { Playlists, Artists, Songs, Albums, Genres };
  // Once no loading screen or progress box covers the window, taps the tab's item in the
  // tab bar and settles; whether the tab is shown then.
  bool ShowTab(Tab tab);
  // Pumps the main queue until `condition` holds; false after `limit`.
  bool PumpUntil(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(120));

 private:
  ScopedMainQueue mainQueue_;
  std::shared_ptr<UIKit::UIApplication> application_;
  UIKitDriver ui_;
};

// Stops the process's audio sink when it goes. Declared right after a
// ScopedManualClock, it stops the sink's thread before the clock goes,
// whichever way the test ends.
struct SinkStopper {
  SinkStopper() = default;
  SinkStopper(const SinkStopper&) = delete;
  SinkStopper& operator=(const SinkStopper&) = delete;
  ~SinkStopper();
};

// The program's current client; null before one is made.
std::shared_ptr<Melodeck::MusicService> CurrentClient();
// Signed in and no refresh running: a start has done what it set out to do.
bool ClientIdle();

// The number of rows in all of a table's sections.
int RowCount(UIKit::UITableView& table);

}  // namespace MelodeckTest
