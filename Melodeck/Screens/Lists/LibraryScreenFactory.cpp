/*
 * Builds the screens that the list screens open: sign-in, settings, one artist's albums, and the
 * songs of one album, genre or playlist. Every function first asserts that it runs on the main
 * thread, then returns a new controller for the caller to push or present. The song lists take the
 * tab index of the list screen that opens them.
 */
#include "Melodeck/Screens/Lists/LibraryScreenFactory.h"

#include "Melodeck/Records/Album.h"
#include "Melodeck/Records/Genre.h"
#include "Melodeck/Records/Playlist.h"
#include "Melodeck/Screens/Account/AccountController.h"
#include "Melodeck/Screens/Lists/ArtistAlbumViewController.h"
#include "Melodeck/Screens/Account/SettingsViewController.h"
#include "Melodeck/Screens/Lists/SonglistViewController.h"
#include "Platform/Foundation/Contracts.h"

namespace Melodeck {

std::shared_ptr<UIKit::UIViewController> LibraryScreenFactory::SignIn() {
  // Controllers are built only on the main thread; this assertion enforces that for each builder.
  Foundation::AssertMainThread();
  return std::make_shared<AccountController>();
}

std::shared_ptr<UIKit::UIViewController> LibraryScreenFactory::Settings() {
  Foundation::AssertMainThread();
  return std::make_shared<SettingsViewController>();
}

std::shared_ptr<UIKit::UIViewController> LibraryScreenFactory::ArtistAlbums(const std::shared_ptr<Artist>& artist) {
  Foundation::AssertMainThread();
  return ArtistAlbumViewController::ForArtist(artist);
}

std::shared_ptr<UIKit::UIViewController> LibraryScreenFactory::AlbumSongs(int tabIndex,
                                                                        const std::shared_ptr<Album>& album) {
  Foundation::AssertMainThread();
  // Only the album's Title, ArtistId and Id are passed on, not the record itself. The playlist
  // builder, by contrast, passes the whole record.
  return SonglistViewController::ForAlbum(tabIndex, album->Title, album->ArtistId, album->Id);
}

std::shared_ptr<UIKit::UIViewController> LibraryScreenFactory::GenreSongs(int tabIndex,
                                                                        const std::shared_ptr<Genre>& genre) {
  Foundation::AssertMainThread();
  // The genre list is given the genre's Name and Id, taken as they are at the time of the call.
  return SonglistViewController::ForGenre(tabIndex, genre->Name, genre->Id);
}

std::shared_ptr<UIKit::UIViewController> LibraryScreenFactory::PlaylistSongs(int tabIndex,
                                                                           const std::shared_ptr<Playlist>& playlist) {
  Foundation::AssertMainThread();
  return SonglistViewController::ForPlaylist(tabIndex, playlist);
}

}  // namespace Melodeck
