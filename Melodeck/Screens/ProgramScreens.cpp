/*
 * Returns a factory that, on each call, builds a new set of the six root screens: the artists
 * dialog, the albums, songs, genres and playlists lists, and the player.
 */
#include "Melodeck/Screens/AlbumViewController.h"
#include "Melodeck/Screens/ArtistDialogViewController.h"
#include "Melodeck/Screens/GenreViewController.h"
#include "Melodeck/Screens/PlayerViewController.h"
#include "Melodeck/Screens/PlaylistViewController.h"
#include "Melodeck/Screens/ScreenFactory.h"
#include "Melodeck/Screens/SongViewController.h"

namespace Melodeck {

ScreenFactory ProgramScreens() {
  // Nothing is built until the returned factory is called, and each call makes new controllers.
  return [] {
    RootScreens screens;
    screens.Artists = std::make_shared<ArtistDialogViewController>();
    screens.Albums = std::make_shared<AlbumViewController>();
    screens.Songs = std::make_shared<SongViewController>();
    screens.Genres = std::make_shared<GenreViewController>();
    screens.Playlists = std::make_shared<PlaylistViewController>();
    screens.Player = std::make_shared<PlayerViewController>();
    return screens;
  };
}

}  // namespace Melodeck
