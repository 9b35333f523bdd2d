/*
 * Builds the root controller and then routes the core's calls to its screens. The constructor
 * calls the screen factory once. It wraps each list screen in its own navigation controller with a
 * tab item, gives the five to the rotating tab bar, and wraps the tab bar in an outer navigation
 * controller with a hidden bar whose view goes into the delegate's window. Reload calls go
 * straight to the list screens. Player calls assert the main thread and write to the player
 * screen. A null screen from the factory makes construction throw std::invalid_argument.
 */
#include "Melodeck/Screens/Root/iPhoneBaseViewController.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Playback/StreamingPlayer.h"
#include "Melodeck/Screens/Shared/OneButtonAlert.h"
#include "Melodeck/Screens/Shared/ScreenTexts.h"
#include "Platform/Foundation/Contracts.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UITabBarItem.h"
#include "Platform/UIKit/UIWindow.h"

namespace Melodeck {
namespace {

// Weak so the static TabBar accessor never keeps a bar alive; lock() gives null before any
// controller is made or once its bar is gone.
std::weak_ptr<RotatingTabBar> lastTabBar;  // main thread only

// Throws instead of making an empty tab, so a null list screen fails at construction and not at
// its first reload.
std::shared_ptr<UIKit::UINavigationController> MakeTab(const std::shared_ptr<ListScreen>& screen,
                                                       std::string_view title, std::string_view image, int tag) {
  if (!screen) throw std::invalid_argument("the screen factory gave no list screen");
  auto navigation = std::make_shared<UIKit::UINavigationController>(screen);
  navigation->SetTabBarItem(
      std::make_shared<UIKit::UITabBarItem>(std::string(title), UIKit::UIImage::FromBundle(image), tag));
  return navigation;
}

}  // namespace

iPhoneBaseViewController::iPhoneBaseViewController(const ScreenFactory& screens)
    : tabBar_(std::make_shared<RotatingTabBar>(kTabCount)), screens_(screens()) {
  // If construction throws below, tabBar_ is destroyed with the partly built object and this weak
  // pointer expires, so TabBar() then gives null.
  lastTabBar = tabBar_;
  if (!screens_.Player) throw std::invalid_argument("the screen factory gave no player screen");
  // Tab order is playlists, artists, songs, albums, genres, not RootScreens' field order; each tag
  // is the tab's index in this array.
  navigationControllers_ = {
      MakeTab(screens_.Playlists, ScreenTexts::PlaylistsTitle, ScreenTexts::PlaylistsTabImage, 0),
      MakeTab(screens_.Artists, ScreenTexts::ArtistsTitle, ScreenTexts::ArtistsTabImage, 1),
      MakeTab(screens_.Songs, ScreenTexts::SongsTitle, ScreenTexts::SongsTabImage, 2),
      MakeTab(screens_.Albums, ScreenTexts::AlbumsTitle, ScreenTexts::AlbumsTabImage, 3),
      MakeTab(screens_.Genres, ScreenTexts::GenresTitle, ScreenTexts::GenresTabImage, 4),
  };
  tabBar_->SetViewControllers({navigationControllers_.begin(), navigationControllers_.end()}, false);
  outerNavigation_ = std::make_shared<UIKit::UINavigationController>(tabBar_);
  outerNavigation_->SetNavigationBarHidden(true);
  // With no delegate or no window the controller is still built, but its view is attached nowhere
  // and nothing tries again.
  if (const auto& delegate = UIKit::UIApplication::SharedApplication().Delegate()) {
    if (UIKit::UIWindow* window = delegate->Window()) window->AddSubview(outerNavigation_->View());
  }
}

std::shared_ptr<RotatingTabBar> iPhoneBaseViewController::TabBar() { return lastTabBar.lock(); }

// The list screens are used without a null check because MakeTab has already thrown for any null
// one.
void iPhoneBaseViewController::ReloadPlaylists() { screens_.Playlists->RefreshOnMainThread(); }
void iPhoneBaseViewController::ReloadAlbums() { screens_.Albums->RefreshOnMainThread(); }
void iPhoneBaseViewController::ReloadGenres() { screens_.Genres->RefreshOnMainThread(); }
void iPhoneBaseViewController::ReloadArtists() { screens_.Artists->RefreshOnMainThread(); }
void iPhoneBaseViewController::ReloadSongs() { screens_.Songs->RefreshOnMainThread(); }

void iPhoneBaseViewController::ShowPlayer() {
  Foundation::AssertMainThread();
  // A controller can be on a navigation stack only once.
  const auto& stack = outerNavigation_->ViewControllers();
  // Compares shared pointers over the whole stack, so the push is skipped even when other
  // controllers sit above the player.
  if (std::find(stack.begin(), stack.end(), screens_.Player) != stack.end()) return;
  outerNavigation_->PushViewController(screens_.Player, true);
}

void iPhoneBaseViewController::UpdateQueuePosition() {
  Foundation::AssertMainThread();
  screens_.Player->UpdateQueuePosition();
}

void iPhoneBaseViewController::UpdateTimes(std::string_view elapsed, std::string_view remaining, float progress) {
  Foundation::AssertMainThread();
  const PlayerScreen& player = *screens_.Player;
  // Both time labels are written even while seeking, so the times stay current during a drag.
  if (player.ElapsedLabel()) player.ElapsedLabel()->SetText(std::string(elapsed));
  if (player.RemainingLabel()) player.RemainingLabel()->SetText(std::string(remaining));
  // The slider and meter are left alone while the user holds the slider, so the thumb is not moved
  // under the drag.
  if (PlayerScreen::IsSeeking()) return;
  if (player.Slider()) player.Slider()->SetValue(progress);
  if (const auto& meter = player.Meter()) {
    const auto streaming = AppState::Player();
    // With no streaming player the meter gets empty records; only the strips SetLevels returns are
    // redrawn, not the whole meter.
    for (const UIKit::CGRect& strip : meter->SetLevels(streaming ? streaming->GetLevels() : LevelMeter::Records{})) {
      meter->SetNeedsDisplayInRect(strip);
    }
  }
}

void iPhoneBaseViewController::UpdatePlayState(bool playing) {
  Foundation::AssertMainThread();
  screens_.Player->UpdatePlayState(playing);
}

void iPhoneBaseViewController::ShowNoConnectionAlert() {
  // Title and button only; the message is the empty string.
  ShowOneButtonAlert(ScreenTexts::NoConnectionTitle, "", ScreenTexts::NoConnectionButton);
}

}  // namespace Melodeck
