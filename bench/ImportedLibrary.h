#pragma once
// Set-up for the whole-program benchmarks: `root` becomes an app root whose
// database holds the service's whole library, imported through the client,
// with the service's account stored, so a start there opens signed in over
// the library. The import runs in a child process, so the benchmark's own
// process never opens the database the measured programs open. Throws
// std::runtime_error when the set-up fails.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Service/MusicService.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "tests/support/MusicServiceFixture.h"

namespace MelodeckBench {

inline void ImportLibrary(const std::filesystem::path& root, const MelodeckTest::MusicServiceFixture& service,
                          std::size_t songs) {
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot fork the set-up");
  if (child == 0) {
    int status = 1;
    try {
      setenv("MELODECK_HOME", root.c_str(), 1);
      setenv("MELODECK_SERVICE_URL", service.BaseUrl().c_str(), 1);
      Melodeck::AppStateConfiguration configuration;
      configuration.AppRoot = root.string();
      Melodeck::AppState::Initialise(configuration);
      auto client = std::make_shared<Melodeck::MusicService>();
      bool signedIn = false;
      client->SignIn(service.Account(), service.Password(), [&](bool result) { signedIn = result; });
      if (!signedIn) throw std::runtime_error("sign-in failed");
      while (client->LibraryRefreshBusy() || client->PlaylistRefreshBusy()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      if (Melodeck::AppState::AllSongs()->size() != songs) throw std::runtime_error("the import did not store every song");
      Melodeck::AppSettings::SetPassword(service.Password());
      Melodeck::AppSettings::SetUserName(service.Account());
      if (!Foundation::NSUserDefaults::StandardUserDefaults().Synchronize()) {
        throw std::runtime_error("the settings were not written");
      }
      status = 0;
    } catch (const std::exception& error) {
      std::fprintf(stderr, "bench: set-up: %s\n", error.what());
    }
    std::exit(status);  // the program's own orderly end: the database closes
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("the set-up failed");
  }
}

}  // namespace MelodeckBench
