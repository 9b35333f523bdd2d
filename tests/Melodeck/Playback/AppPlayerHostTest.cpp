#include "Melodeck/Playback/AppPlayerHost.h"

#include <gtest/gtest.h>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/DownloadQueue.h"
#include "Melodeck/Core/MainViewController.h"
#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Playback/StreamingPlayer.h"
#include "tests/Melodeck/Playback/FakePlayerHost.h"
#include "tests/support/MainQueue.h"
#include "tests/support/TempAppRoot.h"

namespace Melodeck {
namespace {

class PlayStateController final : public MainViewController {
 public:
  void ReloadPlaylists() override {}
  void ReloadAlbums() override {}
  void ReloadGenres() override {}
  void ReloadArtists() override {}
  void ReloadSongs() override {}
  void ShowPlayer() override {}
  void UpdateQueuePosition() override {}
  void UpdateTimes(std::string_view, std::string_view, float) override {}
  void UpdatePlayState(bool playing) override {
    EXPECT_TRUE(Foundation::IsMainThread());
    States.push_back(playing);
  }
  std::vector<bool> States;
};

class RecordingDownloads final : public DownloadQueue {
 public:
  void Enqueue(const std::shared_ptr<Song>&, int) override {}
  void PlayNow(const std::shared_ptr<Song>& song) override { PlayNowSongs.push_back(song); }
  std::vector<std::shared_ptr<Song>> PlayNowSongs;
};

class AppPlayerHostTest : public MelodeckTest::MainQueueFixture {
 protected:
  AppPlayerHostTest() {
    AppStateConfiguration configuration;
    configuration.AppRoot = root_.Path().string();
    configuration.MakePlayer = AppPlayerHost::Factory();
    AppState::Initialise(configuration);
    AppState::SetRootController(controller_);
    AppState::SetDownloadQueue(downloads_);
  }
  ~AppPlayerHostTest() override { AppState::ResetForTests(); }

  MelodeckTest::TempAppRoot root_;
  std::shared_ptr<PlayStateController> controller_ = std::make_shared<PlayStateController>();
  std::shared_ptr<RecordingDownloads> downloads_ = std::make_shared<RecordingDownloads>();
};

TEST_F(AppPlayerHostTest, PlayerReachesTheProgramThroughAppState) {
  auto player = AppState::Player();
  ASSERT_NE(player, nullptr) << "the start-up makes an idle player";
  auto song = MelodeckTest::MakeSong("../../escape");

  player->PlaySong(song, false);
  EXPECT_EQ(AppState::CurrentSong(), song);
  EXPECT_EQ(downloads_->PlayNowSongs, std::vector{song}) << "no local file: the song downloads";
  EXPECT_TRUE(controller_->States.empty()) << "the play state is posted, not called inline";
  MelodeckTest::PumpUntilIdle();
  EXPECT_EQ(controller_->States, std::vector<bool>{true});

  player->Pause();
  MelodeckTest::PumpUntilIdle();
  EXPECT_EQ(controller_->States, (std::vector<bool>{true, false}));

  AppPlayerHost host;
  const std::filesystem::path offline = host.OfflineFile(*song);
  const std::filesystem::path cache = host.CacheFile(*song);
  EXPECT_EQ(offline.parent_path(), std::filesystem::path(AppState::OfflineFolder()).parent_path());
  EXPECT_EQ(cache.parent_path(), std::filesystem::path(AppState::CacheFolder()).parent_path());
  EXPECT_EQ(offline.filename(), song->FileName());
  player->Dispose();
}

}  // namespace
}  // namespace Melodeck
