#include "Melodeck/Screens/ScreenFactory.h"
#include "Melodeck/Screens/SongViewController.h"

namespace Melodeck {

// The tabs not built yet show an empty list, and the player screen has no
// views yet.
ScreenFactory ProgramScreens() {
  return [] {
    RootScreens screens;
    screens.Artists = std::make_shared<ListScreen>();
    screens.Albums = std::make_shared<ListScreen>();
    screens.Songs = std::make_shared<SongViewController>();
    screens.Genres = std::make_shared<ListScreen>();
    screens.Playlists = std::make_shared<ListScreen>();
    screens.Player = std::make_shared<PlayerScreen>();
    return screens;
  };
}

}  // namespace Melodeck
