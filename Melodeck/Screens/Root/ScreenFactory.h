#pragma once
// Makes the screens the root controller owns: the five list screens and the
// player screen. The program's factory (ProgramScreens) gives the real
// screens; tests give plain ones.

#include <functional>
#include <memory>

#include "Melodeck/Screens/Lists/ListScreen.h"
#include "Melodeck/Screens/Player/PlayerScreen.h"

namespace Melodeck {

struct RootScreens {
  std::shared_ptr<ListScreen> Artists;
  std::shared_ptr<ListScreen> Albums;
  std::shared_ptr<ListScreen> Songs;
  std::shared_ptr<ListScreen> Genres;
  std::shared_ptr<ListScreen> Playlists;
  std::shared_ptr<PlayerScreen> Player;
};

// Called once, on the main thread, by the root controller's construction.
// Makes the screens in field order; none may be null.
using ScreenFactory = std::function<RootScreens()>;

// The program's screens.
ScreenFactory ProgramScreens();

}  // namespace Melodeck
