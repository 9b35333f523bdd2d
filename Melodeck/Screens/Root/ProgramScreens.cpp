/*
 * Gives the root a factory whose every call makes new controllers for the six root screens, with
 * the five lists taken from the Lists folder and the player from the Player folder.
 */
#include "Melodeck/Screens/Lists/AlbumViewController.h"
#include "Melodeck/Screens/Lists/ArtistDialogViewController.h"
#include "Melodeck/Screens/Lists/GenreViewController.h"
#include "Melodeck/Screens/Player/PlayerViewController.h"
#include "Melodeck/Screens/Lists/PlaylistViewController.h"
#include "Melodeck/Screens/Root/ScreenFactory.h"
#include "Melodeck/Screens/Lists/SongViewController.h"

namespace Melodeck {

ScreenFactory ProgramScreens() {
  // The lambda captures nothing, so every copy of the factory builds the same set.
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
