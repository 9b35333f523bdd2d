#pragma once
// AppState started for a fuzz target: its app root the target's scratch
// folder (also as MELODECK_HOME), and the library database written without
// syncs. Call once, before the first input.

#include <cstdlib>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateConfiguration.h"
#include "Melodeck/Database/LibraryDatabase.h"
#include "fuzz/ScratchFolder.h"

namespace MelodeckFuzz {

inline void InitialiseAppState() {
  const std::string root = ScratchFolder().string();
  setenv("MELODECK_HOME", root.c_str(), 1);
  Melodeck::AppStateConfiguration configuration;
  configuration.AppRoot = root;
  Melodeck::AppState::Initialise(configuration);
  Melodeck::LibraryDatabase::Instance()->Execute("PRAGMA synchronous = OFF");
}

}  // namespace MelodeckFuzz
