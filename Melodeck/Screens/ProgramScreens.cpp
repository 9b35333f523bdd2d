#include "Melodeck/Screens/ScreenFactory.h"

#include "Melodeck/Screens/PlayerViewController.h"

namespace Melodeck {

// The list screens are not built yet: the program shows empty tabs until
// they are.
ScreenFactory ProgramScreens() {
  return [] {
    RootScreens screens;
    screens.Artists = std::make_shared<ListScreen>();
    screens.Albums = std::make_shared<ListScreen>();
    screens.Songs = std::make_shared<ListScreen>();
    screens.Genres = std::make_shared<ListScreen>();
    screens.Playlists = std::make_shared<ListScreen>();
    screens.Player = std::make_shared<PlayerViewController>();
    return screens;
  };
}

}  // namespace Melodeck
