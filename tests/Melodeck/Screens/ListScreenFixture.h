#pragma once
// The list screens over the real library database and a real library import:
// a music service serving the fixture library below, a client signed in to
// it, the shared application with a window, and the list-screen base's
// process-wide state reset before each test.
//
//   ShowInNavigation(screen);     // the screen appears (first-appearance logic)
//   ImportLibrary();              // the landed refresh imports FixtureLibrary()
//   screen->RefreshOnMainThread();
//
// The fixture library has composed and decomposed accents, names that start
// with digits and signs, a song with neither title nor artist, and one album
// title under two artists. Main thread: the test's.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Melodeck/Core/Service/MusicService.h"
#include "Melodeck/Screens/BaseViewController.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIWindow.h"
#include "tests/Melodeck/Core/LibraryFixture.h"
#include "tests/support/MainQueue.h"
#include "tests/support/MusicServiceFixture.h"
#include "tests/support/ShownRows.h"
#include "tests/support/UIKitDriver.h"

namespace MelodeckTest {

// The library description (tools/music-service's format).
std::string FixtureLibrary();


class ListScreenFixture : public LibraryFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The service, started on first use with ServiceOptions().
  MusicServiceFixture& Service();
  // The fixture library below, unless a test serves another.
  virtual MusicServiceOptions ServiceOptions() const;
  // Stops the service; the next Service() starts a new one with the fixture
  // library as it was first.
  void RestartService() { service_.reset(); }
  // A client signed in to Service() (a new one at each call).
  std::shared_ptr<Melodeck::MusicService> SignedInClient();
  // Runs the client's library refresh to its end with the main queue pumped;
  // false when it did not finish in time.
  bool ImportLibrary();
  // Puts `screen` into a navigation controller in the window and shows it.
  void ShowInNavigation(const std::shared_ptr<Melodeck::BaseViewController>& screen);
  // Shows `screen` as ShowInNavigation, waits for its first load, reloads it
  // from the caches and settles; answers the screen.
  std::shared_ptr<Melodeck::BaseViewController> ShowLoadedTab(std::shared_ptr<Melodeck::BaseViewController> screen);
  // Taps the screen's search field (unless it is editing) and types `text`
  // one character at a time.
  void TypeSearch(Melodeck::BaseViewController& screen, std::string_view text);

  struct WindowDelegate : UIKit::UIApplicationDelegate {
    bool FinishedLaunching(UIKit::UIApplication&) override { return true; }
    UIKit::UIWindow* Window() const override { return window.get(); }
    std::shared_ptr<UIKit::UIWindow> window = UIKit::MakeView<UIKit::UIWindow>();
  };

  ScopedMainQueue mainQueue_;
  std::shared_ptr<WindowDelegate> delegate_ = std::make_shared<WindowDelegate>();
  UIKitDriver ui_{delegate_->window.get()};
  std::shared_ptr<UIKit::UINavigationController> navigation_;

 private:
  std::unique_ptr<MusicServiceFixture> service_;
};

}  // namespace MelodeckTest
