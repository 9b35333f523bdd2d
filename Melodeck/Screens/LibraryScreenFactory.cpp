/*
 * Makes the screens that list screens open but that are not lists themselves. SignIn and Settings
 * each build a new controller on every call and hand it back as a plain view controller, so
 * callers never hold the concrete type.
 */
#include "Melodeck/Screens/LibraryScreenFactory.h"

#include "Melodeck/Screens/AccountController.h"
#include "Melodeck/Screens/ScreenTexts.h"
#include "Melodeck/Screens/SettingsViewController.h"
#include "Platform/Foundation/Log.h"

namespace Melodeck {

std::shared_ptr<UIKit::UIViewController> LibraryScreenFactory::SignIn() {
  return std::make_shared<AccountController>();
}

std::shared_ptr<UIKit::UIViewController> LibraryScreenFactory::Settings() {
  return std::make_shared<SettingsViewController>();
}

std::shared_ptr<UIKit::UIViewController> LibraryScreenFactory::ArtistAlbums(const std::shared_ptr<Artist>&) {
  Foundation::Log(ScreenTexts::LogScreenMissing, "artist albums");
  return nullptr;
}

std::shared_ptr<UIKit::UIViewController> LibraryScreenFactory::AlbumSongs(int, const std::shared_ptr<Album>&) {
  Foundation::Log(ScreenTexts::LogScreenMissing, "album songs");
  return nullptr;
}

std::shared_ptr<UIKit::UIViewController> LibraryScreenFactory::GenreSongs(int, const std::shared_ptr<Genre>&) {
  Foundation::Log(ScreenTexts::LogScreenMissing, "genre songs");
  return nullptr;
}

std::shared_ptr<UIKit::UIViewController> LibraryScreenFactory::PlaylistSongs(int, const std::shared_ptr<Playlist>&) {
  Foundation::Log(ScreenTexts::LogScreenMissing, "playlist songs");
  return nullptr;
}

}  // namespace Melodeck
