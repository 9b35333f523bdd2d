#pragma once
// The state the list-screen benchmarks measure in: the program signed in and
// past its first cache load, so a screen that appears shows its table (not
// the sign-in screen or the loading screen over it) and then shows the
// benchmark library once it is published.
//
//   MelodeckBench::SignedInLibrary library;   // before any screen appears
//   ... make the screens and put them in their windows ...
//   library.FinishFirstLoad(screens);         // pumps the main queue
//   MelodeckBench::PublishSongLibrary(100'000);
//   ... RefreshOnMainThread() on each screen ...
//
// A private app root (database, settings) for the program's lifetime, an
// account name and a client that is never asked anything. Main thread: the
// benchmark's, adopted as the main queue's.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Service/MusicService.h"
#include "Melodeck/Screens/Lists/BaseViewController.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "tests/support/TempAppRoot.h"

namespace MelodeckBench {

class SignedInLibrary {
 public:
  SignedInLibrary() {
    Melodeck::AppStateConfiguration configuration;
    configuration.AppRoot = root_.Path().string();
    Melodeck::AppState::Initialise(configuration);
    Melodeck::AppSettings::SetUserName("bench@example.com");
    Melodeck::AppState::SetCurrentAccount(std::make_shared<Melodeck::MusicService>());
  }

  // Waits until the first cache load (of the empty database) has ended and
  // its loading screen is gone from every screen; exits when it does not.
  void FinishFirstLoad(std::initializer_list<const Melodeck::BaseViewController*> screens) {
    const bool loaded = Foundation::NSRunLoop::Main().RunUntil(
        [&] {
          for (const auto* screen : screens) {
            if (screen->LoadingScreen()) return false;
          }
          return true;
        },
        std::chrono::seconds(30));
    if (!loaded) {
      std::fprintf(stderr, "bench: the first cache load did not end\n");
      std::exit(1);
    }
  }

 private:
  MelodeckTest::TempAppRoot root_;
};

}  // namespace MelodeckBench
