#include "Melodeck/Screens/ScreenFactory.h"

namespace Melodeck {

// The list screens and the player screen are not built yet: the program
// shows empty tabs and a player screen without views until they are.
ScreenFactory ProgramScreens() {
  return [] {
    RootScreens screens;
    screens.Artists = std::make_shared<ListScreen>();
    screens.Albums = std::make_shared<ListScreen>();
    screens.Songs = std::make_shared<ListScreen>();
    screens.Genres = std::make_shared<ListScreen>();
    screens.Playlists = std::make_shared<ListScreen>();
    screens.Player = std::make_shared<PlayerScreen>();
    return screens;
  };
}

}  // namespace Melodeck
