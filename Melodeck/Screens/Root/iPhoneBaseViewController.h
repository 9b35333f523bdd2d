#pragma once
// The root controller: the one object through which the core and the player
// reach the screens after start-up, and the frame of the user interface.
//
// It owns the five list screens (each the root of its own navigation
// controller, one per tab: playlists, artists, songs, albums, genres), the
// rotating tab bar over them, an outer navigation controller with its bar
// hidden around the tab bar, and the player screen, which ShowPlayer pushes
// onto the outer controller. Construction puts the outer controller's view
// into the application delegate's window.
//
// Threads: made on the main thread at start-up and kept for the whole
// process. The five reload members may be called from any thread and wait
// for the main thread (see MainViewController); the other four are for the
// main thread only.

#include <array>
#include <memory>

#include "Melodeck/Core/MainViewController.h"
#include "Melodeck/Screens/Shared/OuterNavigationHost.h"
#include "Melodeck/Screens/Root/RotatingTabBar.h"
#include "Melodeck/Screens/Root/ScreenFactory.h"
#include "Platform/UIKit/UINavigationController.h"

namespace Melodeck {

class iPhoneBaseViewController final : public UIKit::UIViewController,
                                       public MainViewController,
                                       public OuterNavigationHost {
 public:
  static constexpr int kTabCount = 5;

  // Makes the screens through `screens` and fills the window of the shared
  // application's delegate (when it has one).
  explicit iPhoneBaseViewController(const ScreenFactory& screens = ProgramScreens());

  // The tab bar of the root controller made last; null before. Main thread.
  static std::shared_ptr<RotatingTabBar> TabBar();

  const RootScreens& Screens() const noexcept { return screens_; }
  const std::array<std::shared_ptr<UIKit::UINavigationController>, kTabCount>& NavigationControllers() const noexcept {
    return navigationControllers_;
  }
  const std::shared_ptr<UIKit::UINavigationController>& OuterNavigation() const noexcept override {
    return outerNavigation_;
  }

  void ReloadPlaylists() override;
  void ReloadAlbums() override;
  void ReloadGenres() override;
  void ReloadArtists() override;
  void ReloadSongs() override;
  // Pushes the player screen, animated; nothing when it is already pushed.
  void ShowPlayer() override;
  void UpdateQueuePosition() override;
  // Writes both time labels; unless the user holds the slider, also the
  // slider's value and the meter's levels (from AppState's player), redrawn.
  void UpdateTimes(std::string_view elapsed, std::string_view remaining, float progress) override;
  void UpdatePlayState(bool playing) override;
  // One button, no message.
  void ShowNoConnectionAlert() override;

 private:
  std::shared_ptr<RotatingTabBar> tabBar_;
  RootScreens screens_;
  std::array<std::shared_ptr<UIKit::UINavigationController>, kTabCount> navigationControllers_;
  std::shared_ptr<UIKit::UINavigationController> outerNavigation_;
};

}  // namespace Melodeck
