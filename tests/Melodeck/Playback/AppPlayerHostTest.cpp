/*
 * Starts AppState with AppPlayerHost's factory as the player maker, a fake root controller and a
 * fake download queue, then drives the idle player that start-up made. Playing a song with no
 * local file hands it to the download queue. Each play-state change reaches the controller only
 * once the main queue is pumped, and a handler checks that it arrives on the main thread. The test
 * ends by asking a separately built host for a song's offline and cache paths and comparing their
 * folders with AppState's.
 */
#include "Melodeck/Playback/AppPlayerHost.h"

#include <gtest/gtest.h>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Playback/StreamingPlayer.h"
#include "tests/Melodeck/Playback/FakePlayerHost.h"
#include "tests/support/FakeDownloadQueue.h"
#include "tests/support/FakeMainViewController.h"
#include "tests/support/MainQueue.h"
#include "tests/support/TempAppRoot.h"

namespace Melodeck {
namespace {

class AppPlayerHostTest : public MelodeckTest::MainQueueFixture {
 protected:
  // Initialise runs first, because the controller and the download queue are set on the AppState
  // it starts.
  AppPlayerHostTest() {
    AppStateConfiguration configuration;
    configuration.AppRoot = root_.Path().string();
    configuration.MakePlayer = AppPlayerHost::Factory();
    AppState::Initialise(configuration);
    // Fails the test if a play-state update is ever delivered off the main thread.
    controller_->On(MelodeckTest::FakeMainViewController::Member::UpdatePlayState,
                    [] { EXPECT_TRUE(Foundation::IsMainThread()); });
    AppState::SetRootController(controller_);
    AppState::SetDownloadQueue(downloads_);
  }
  // AppState is reached only through static calls, so without this reset its state would carry
  // into the next test.
  ~AppPlayerHostTest() override { AppState::ResetForTests(); }

  MelodeckTest::TempAppRoot root_;
  std::shared_ptr<MelodeckTest::FakeMainViewController> controller_ =
      std::make_shared<MelodeckTest::FakeMainViewController>();
  std::shared_ptr<MelodeckTest::FakeDownloadQueue> downloads_ = std::make_shared<MelodeckTest::FakeDownloadQueue>();
};

TEST_F(AppPlayerHostTest, PlayerReachesTheProgramThroughAppState) {
  auto player = AppState::Player();
  ASSERT_NE(player, nullptr) << "the start-up makes an idle player";
  // The text given climbs two folders up, so the path checks below show where a file for such a
  // song lands.
  auto song = MelodeckTest::MakeSong("../../escape");

  player->PlaySong(song, false);
  EXPECT_EQ(AppState::CurrentSong(), song);
  EXPECT_EQ(downloads_->PlayNowSongs(), std::vector{song}) << "no local file: the song downloads";
  EXPECT_TRUE(controller_->PlayStates().empty()) << "the play state is posted, not called inline";
  // Runs the posted work; only now has the controller seen exactly one play state, true.
  MelodeckTest::PumpUntilIdle();
  EXPECT_EQ(controller_->PlayStates(), std::vector<bool>{true});

  player->Pause();
  MelodeckTest::PumpUntilIdle();
  EXPECT_EQ(controller_->PlayStates(), (std::vector<bool>{true, false}));

  // A host made here, apart from the player, is enough to ask for a song's file paths.
  AppPlayerHost host;
  const std::filesystem::path offline = host.OfflineFile(*song);
  const std::filesystem::path cache = host.CacheFile(*song);
  EXPECT_EQ(offline.parent_path(), std::filesystem::path(AppState::OfflineFolder()).parent_path());
  EXPECT_EQ(cache.parent_path(), std::filesystem::path(AppState::CacheFolder()).parent_path());
  EXPECT_EQ(offline.filename(), song->FileName());
  // Ends the player inside the test body, so before the fixture's destructor resets AppState.
  player->Dispose();
}

}  // namespace
}  // namespace Melodeck
