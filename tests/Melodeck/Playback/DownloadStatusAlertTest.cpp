// The download queue's status alert, turned on as nothing in the program
// does, followed as a person sees it: shown with the first reply, naming
// each song as its download begins, replaced by a plain alert when the
// downloads have finished or a copy has failed, and its button stopping the
// downloads after the song in progress. Turned off, an alert still up goes.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Records/SongFilePath.h"
#include "Melodeck/Database/LibraryDatabase.h"
#include "Melodeck/Service/MusicService.h"
#include "Melodeck/Core/ServiceAddress.h"
#include "Melodeck/Playback/InstallDownloadQueue.h"
#include "Melodeck/Playback/OfflineManager.h"
#include "Melodeck/Playback/PlaybackTexts.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIButton.h"
#include "tests/Melodeck/Screens/WindowDelegate.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainQueue.h"
#include "tests/support/MusicServiceFixture.h"
#include "tests/support/SignedInClient.h"
#include "tests/support/TempAppRoot.h"
#include "tests/support/UIKitDriver.h"

namespace Melodeck {
namespace {

using namespace std::chrono_literals;
using MelodeckTest::PumpUntil;
namespace Texts = PlaybackTexts;

class DownloadStatusAlertTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new MelodeckTest::TempAppRoot;
    service_ = new MelodeckTest::MusicServiceFixture(MelodeckTest::MusicServiceOptions::Demo(3));
  }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
    delete root_;
    root_ = nullptr;
  }

  void SetUp() override {
    service_->ClearFaults();
    ServiceAddress::SetBaseUrl(service_->BaseUrl());
    AppStateConfiguration configuration;
    configuration.AppRoot = root_->Path().string();
    AppState::Initialise(configuration);
    // Nothing of an earlier test's downloads.
    for (const auto& folder : {AppState::CacheFolder(), AppState::OfflineFolder()}) {
      for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
    }
    UIKit::UIApplication::SharedApplication().SetDelegate(delegate_);
    delegate_->window->MakeKeyAndVisible();
    const auto library = service_->Library();
    for (const auto& entry : library["songs"]) {
      auto song = std::make_shared<Song>();
      song->Id = entry["id"];
      song->Title = entry["title"];
      song->ArtistName = entry["artist"].get<std::string>();
      LibraryDatabase::Instance()->Insert(*song, "OR REPLACE");
      songs_.push_back(song);
    }
    AppState::SetCurrentAccount(MelodeckTest::SignInClient(*service_));
    manager_ = InstallDownloadQueue();
    manager_->SetShowStatusAlert(true);
  }

  void TearDown() override {
    manager_.reset();
    UIKit::UIAlertView::ResetShownAlerts();
    UIKit::UIApplication::ResetShared();
    AppSettings::SetPlaybackOption(false);
    ServiceAddress::SetBaseUrl(std::nullopt);
    AppState::ResetForTests();
  }

  // The worker has ended, its last status shown: it logs its end after that.
  bool Finished() const {
    return PumpUntil([&] { return !manager_->WorkerRunning() && log_.Contains("Download worker finished"); }, 30s);
  }
  static std::string Progress(const Song& song) {
    return song.ArtistName.ToString() + std::string(Texts::StatusSeparator) + song.Title;
  }
  // The alerts shown so far titled `title`.
  static std::vector<std::shared_ptr<UIKit::UIAlertView>> Shown(std::string_view title) {
    std::vector<std::shared_ptr<UIKit::UIAlertView>> shown;
    for (const auto& alert : UIKit::UIAlertView::ShownAlerts()) {
      if (alert->Title() == title) shown.push_back(alert);
    }
    return shown;
  }
  // Whether the one status alert is up showing `message`.
  static bool StatusShows(const std::string& message) {
    const auto status = Shown(Texts::StatusTitle);
    return status.size() == 1 && status[0]->Visible() && status[0]->Message() == message;
  }

  static MelodeckTest::TempAppRoot* root_;
  static MelodeckTest::MusicServiceFixture* service_;
  MelodeckTest::ScopedMainQueue mainQueue_;
  MelodeckTest::LogCapture log_;
  std::shared_ptr<MelodeckTest::WindowDelegate> delegate_ = std::make_shared<MelodeckTest::WindowDelegate>();
  MelodeckTest::UIKitDriver ui_{delegate_->window.get()};
  std::vector<std::shared_ptr<Song>> songs_;
  std::shared_ptr<OfflineManager> manager_;
};

MelodeckTest::TempAppRoot* DownloadStatusAlertTest::root_ = nullptr;
MelodeckTest::MusicServiceFixture* DownloadStatusAlertTest::service_ = nullptr;

TEST_F(DownloadStatusAlertTest, ItNamesEachSongThenSaysTheDownloadsHaveFinished) {
  const int hold = service_->AddFault("stall:on=media,song=" + songs_[1]->Id);
  manager_->Enqueue(songs_[0], -1);
  manager_->Enqueue(songs_[1], -1);
  // The second song's reply is held back: the alert still names the first.
  ASSERT_TRUE(PumpUntil([&] {
    for (const auto& request : service_->RequestLog()) {
      if (request.Path.starts_with("/media/") && request.Status == 0) return songs_[0]->IsCached.load();
    }
    return false;
  }));
  EXPECT_TRUE(StatusShows(Progress(*songs_[0])));
  service_->RemoveFault(hold);
  ASSERT_TRUE(PumpUntil([&] { return log_.Contains("Download status: " + Progress(*songs_[1])); }));
  ASSERT_TRUE(Finished());
  MelodeckTest::PumpUntilIdle();

  const auto status = Shown(Texts::StatusTitle);
  ASSERT_EQ(status.size(), 1u) << "one status alert for both songs";
  EXPECT_FALSE(status[0]->Visible());
  const auto finished = Shown(Texts::StatusFinishedTitle);
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_TRUE(finished[0]->Visible());
  EXPECT_EQ(finished[0]->Message(), Texts::StatusFinishedMessage);
}

TEST_F(DownloadStatusAlertTest, ItsButtonStopsTheDownloadsAfterTheSongInProgress) {
  const int hold = service_->AddFault("stall:after=2000,on=media,song=" + songs_[0]->Id);
  for (const auto& song : songs_) manager_->Enqueue(song, -1);
  ASSERT_TRUE(PumpUntil([&] { return StatusShows(Progress(*songs_[0])); }));
  const auto status = Shown(Texts::StatusTitle)[0];
  ASSERT_EQ(status->NumberOfButtons(), 1);
  EXPECT_EQ(status->ButtonTitle(0), Texts::StatusCancelButton);
  ui_.Settle();
  ui_.Tap(*status->Buttons()[0]);
  EXPECT_FALSE(status->Visible());
  EXPECT_TRUE(log_.Contains("Download status: " + std::string(Texts::StatusStoppingMessage)));

  service_->RemoveFault(hold);
  ASSERT_TRUE(Finished());
  MelodeckTest::PumpUntilIdle();
  EXPECT_TRUE(songs_[0]->IsCached) << "the song in progress is downloaded whole";
  EXPECT_FALSE(songs_[1]->IsCached);
  EXPECT_FALSE(songs_[2]->IsCached);
  EXPECT_EQ(manager_->QueueCount(), 2u) << "the rest stays queued";
  EXPECT_EQ(Shown(Texts::StatusFinishedTitle).size(), 1u);
}

// A copy that fails (a folder stands where the offline copy goes) replaces
// the status alert with one saying why.
TEST_F(DownloadStatusAlertTest, AFailingCopyIsToldInAnAlertOfItsOwn) {
  AppSettings::SetPlaybackOption(true);
  const auto blocked = SongFilePath(AppState::OfflineFolder(), *songs_[2]);
  std::filesystem::create_directories(blocked / "inside");
  manager_->Enqueue(songs_[2], -1);
  ASSERT_TRUE(Finished());
  MelodeckTest::PumpUntilIdle();
  const auto errors = Shown(Texts::StatusErrorTitle);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0]->Message().find(blocked.filename().string()), std::string::npos) << errors[0]->Message();
  EXPECT_FALSE(Shown(Texts::StatusTitle).at(0)->Visible());
  std::filesystem::remove_all(blocked);
}

// Turned off while it is up, the alert goes at the next status, and no
// other is shown.
TEST_F(DownloadStatusAlertTest, TurnedOffItGoesAtTheNextStatus) {
  const int hold = service_->AddFault("stall:after=2000,on=media,song=" + songs_[0]->Id);
  manager_->Enqueue(songs_[0], -1);
  ASSERT_TRUE(PumpUntil([&] { return StatusShows(Progress(*songs_[0])); }));
  manager_->SetShowStatusAlert(false);
  service_->RemoveFault(hold);
  ASSERT_TRUE(Finished());
  MelodeckTest::PumpUntilIdle();
  EXPECT_TRUE(UIKit::UIAlertView::VisibleAlerts().empty());
  EXPECT_EQ(UIKit::UIAlertView::ShownAlerts().size(), 1u);
}

}  // namespace
}  // namespace Melodeck
