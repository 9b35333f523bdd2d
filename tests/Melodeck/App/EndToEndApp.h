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

#include "Melodeck/Screens/AccountController.h"
#include "Melodeck/Screens/BaseViewController.h"
#include "Melodeck/Screens/iPhoneBaseViewController.h"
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

// The number of rows in all of a table's sections.
int RowCount(UIKit::UITableView& table);

}  // namespace MelodeckTest
