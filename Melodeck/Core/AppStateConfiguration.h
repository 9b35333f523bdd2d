#pragma once
// What AppState::Initialise is given: the app root and the seams needed at
// start-up. Everything has a working default, so the program passes {}.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Melodeck {

class StreamingPlayer;

using PlayerFactory = std::function<std::shared_ptr<StreamingPlayer>()>;

struct AppStateConfiguration {
  // The app root; empty means the one the environment names (MELODECK_HOME,
  // else $XDG_DATA_HOME/melodeck, else ~/.local/share/melodeck). A root given
  // here becomes Foundation's app root, so everything kept on disk (the
  // database, cookies, settings, credentials, image caches) is under it.
  std::string AppRoot;
  // Seed of AppState::Random; none seeds it from the clock.
  std::optional<std::uint64_t> RandomSeed;
  // Makes a new, idle player; installed by the playback subsystem (or a test's
  // fake). Without one AppState::Player starts empty and MakePlayer gives null.
  PlayerFactory MakePlayer;
};

}  // namespace Melodeck
