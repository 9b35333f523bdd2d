/*
 * Checks AppState's start-up lifecycle under a temporary root. The first call to AppRoot() starts
 * AppState lazily from the environment's root, and Initialise starts it from a configuration and
 * may run only once. A configured root redirects where the settings and private files are written,
 * and a failed start-up leaves AppState uninitialised. The seams, the root controller and the
 * rating-use callback, act only once installed. TearDown calls ResetForTests so that each test
 * begins uninitialised.
 */
#include "Melodeck/Core/AppState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "Melodeck/Core/DownloadQueue.h"
#include "Platform/Foundation/AppRoot.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "tests/support/FakeMainViewController.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempAppRoot.h"

namespace fs = std::filesystem;
namespace AppState = Melodeck::AppState;

namespace Melodeck {
// The player is the playback subsystem's; this test only needs a type.
class StreamingPlayer {
 public:
  // Numbers the players the configured factory makes, so the tests can tell the idle player made
  // at start-up from ones made later.
  int Serial = 0;
};
}  // namespace Melodeck

namespace {

class AppStateTest : public ::testing::Test {
 protected:
  // Without this reset, a root, player or controller left by one test would carry into the next
  // test.
  void TearDown() override { AppState::ResetForTests(); }
  MelodeckTest::TempAppRoot root_;
  MelodeckTest::LogCapture log_;
};

}  // namespace

// The first call to AppRoot() starts AppState. That start-up deletes a stale file left under
// song-cache and creates the offline folder. rfind(root, 0) == 0 checks that the database path
// begins with the root. With no player factory, both Player() and MakePlayer() give null.
TEST_F(AppStateTest, FirstUseStartsUpUnderTheEnvironmentsRoot) {
  const fs::path stale = root_.Path() / "song-cache" / "old.mp3";
  fs::create_directories(stale.parent_path());
  std::ofstream(stale) << "earlier run";

  EXPECT_FALSE(AppState::IsInitialised());
  EXPECT_EQ(fs::path(AppState::AppRoot()), root_.Path());
  EXPECT_TRUE(AppState::IsInitialised());
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::is_directory(AppState::OfflineFolder()));
  EXPECT_EQ(AppState::DatabasePath().rfind(AppState::AppRoot(), 0), 0u);
  EXPECT_EQ(AppState::Player(), nullptr) << "no player factory, no idle player";
  EXPECT_EQ(AppState::MakePlayer(), nullptr);
}

// The factory counts its calls. The idle player made at start-up gets serial 1, a later MakePlayer
// gets serial 2, and Player() still returns serial 1.
TEST_F(AppStateTest, InitialiseFromAConfigurationOnce) {
  int made = 0;
  Melodeck::AppStateConfiguration configuration;
  configuration.AppRoot = (root_.Path() / "configured").string();
  configuration.RandomSeed = 42;
  configuration.MakePlayer = [&made] {
    auto player = std::make_shared<Melodeck::StreamingPlayer>();
    player->Serial = ++made;
    return player;
  };
  AppState::Initialise(configuration);

  EXPECT_EQ(AppState::AppRoot(), configuration.AppRoot);
  EXPECT_TRUE(fs::is_directory(AppState::CacheFolder()));
  ASSERT_NE(AppState::Player(), nullptr) << "the start-up makes the idle player";
  EXPECT_EQ(AppState::Player()->Serial, 1);
  EXPECT_EQ(AppState::MakePlayer()->Serial, 2);
  EXPECT_EQ(AppState::Player()->Serial, 1) << "MakePlayer does not replace the slot";
  // The first draw of a mt19937_64 seeded with 42 must match AppState's generator, which shows the
  // configured seed was used.
  std::mt19937_64 expected(42);
  EXPECT_EQ(AppState::Random()(), expected());
  // A second Initialise throws std::logic_error. After ResetForTests, Initialise works again, here
  // with a different root.
  EXPECT_THROW(AppState::Initialise(configuration), std::logic_error);

  AppState::ResetForTests();
  EXPECT_FALSE(AppState::IsInitialised());
  EXPECT_EQ(AppState::Player(), nullptr);
  configuration.AppRoot = (root_.Path() / "second").string();
  AppState::Initialise(configuration);
  EXPECT_EQ(AppState::AppRoot(), configuration.AppRoot);
}

// The configured root is the one root: settings and credentials kept after
// the start-up land beside the database, not under the environment's root;
// what was set before the start-up is written where it was read from.
TEST_F(AppStateTest, AConfiguredRootServesEverythingKeptOnDisk) {
  // "before" is written while the environment's root is in force. "after" is written once the
  // configured root is in force, and its synchronised file must sit at
  // configured/Preferences/standard.json. After the reset, "after" is absent and "before" is still
  // present.
  auto& settings = Foundation::NSUserDefaults::StandardUserDefaults();
  settings.SetString("before", "start-up");
  Melodeck::AppStateConfiguration configuration;
  configuration.AppRoot = (root_.Path() / "configured").string();
  AppState::Initialise(configuration);
  const fs::path configured = configuration.AppRoot;

  settings.SetString("after", "start-up");
  ASSERT_TRUE(settings.Synchronize());
  EXPECT_EQ(settings.FilePath(), configured / "Preferences" / "standard.json");
  EXPECT_TRUE(fs::exists(settings.FilePath()));
  EXPECT_EQ(Foundation::PrivateFolderPath(), configured / "Private");
  EXPECT_EQ(Foundation::AppRootLocation(), configured);

  AppState::ResetForTests();
  EXPECT_EQ(Foundation::AppRootLocation(), root_.Path());
  EXPECT_EQ(settings.StringForKey("after"), std::nullopt) << "the environment's root has its own settings";
  EXPECT_EQ(settings.StringForKey("before"), "start-up");
}

// The configured root lies beneath a regular file, so creating it fails with std::system_error.
// IsInitialised stays false, and Initialise succeeds once it is given a usable root.
TEST_F(AppStateTest, FailedStartUpLeavesItUninitialised) {
  const fs::path file = root_.Path() / "a-file";
  std::ofstream(file) << "not a folder";
  Melodeck::AppStateConfiguration configuration;
  configuration.AppRoot = (file / "home").string();
  EXPECT_THROW(AppState::Initialise(configuration), std::system_error);
  EXPECT_FALSE(AppState::IsInitialised());
  configuration.AppRoot = (root_.Path() / "home").string();
  AppState::Initialise(configuration);
  EXPECT_TRUE(AppState::IsInitialised());
}

// ShowPlayer and RegisterRatingUse do nothing until a controller or a callback is installed. Once
// one is installed, each call reaches it once, and ResetForTests removes both along with the
// downloads.
TEST_F(AppStateTest, SeamsReachWhatIsInstalledAndNothingOtherwise) {
  AppState::ShowPlayer();  // no controller: nothing happens
  AppState::RegisterRatingUse();  // no counter: nothing happens

  auto controller = std::make_shared<MelodeckTest::FakeMainViewController>();
  AppState::SetRootController(controller);
  AppState::ShowPlayer();
  EXPECT_EQ(controller->Calls(MelodeckTest::FakeMainViewController::Member::ShowPlayer), 1);
  EXPECT_EQ(AppState::RootController(), controller);

  int uses = 0;
  AppState::SetRatingUse([&uses] { ++uses; });
  AppState::RegisterRatingUse();
  AppState::RegisterRatingUse();
  EXPECT_EQ(uses, 2);

  AppState::ResetForTests();
  AppState::ShowPlayer();
  EXPECT_EQ(controller->Calls(MelodeckTest::FakeMainViewController::Member::ShowPlayer), 1)
      << "the reset forgets the controller";
  EXPECT_EQ(AppState::Downloads(), nullptr);
}
