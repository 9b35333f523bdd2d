// The player screen against the local music service: the program's own
// delegate, tick and play controls, a real client, download queue and
// player, playing into a WAV recording paced by the test's manual clock (one
// tick is half a second of it). Shown: the ticks count elapsed and remaining
// time; Next and Previous change the texts, the queue label and the whole
// now-playing record; a slowly served song shows its listed length from the
// first tick and a release of the slider at 0.9 while a third of it is
// downloaded plays on from within the downloaded bytes; a seek before the
// service has answered does nothing; a song played after the service ended
// the session says so once, and plays once signed in again.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "Melodeck/App/AppDelegate.h"
#include "Melodeck/App/AppTexts.h"
#include "Melodeck/App/MyUIApp.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Core/AppStateText.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Service/MusicService.h"
#include "Melodeck/Service/MusicServiceTexts.h"
#include "Melodeck/Core/ServiceAddress.h"
#include "Melodeck/Playback/AppPlayerHost.h"
#include "Melodeck/Playback/CachedAudioStream.h"
#include "Melodeck/Playback/OfflineManager.h"
#include "Melodeck/Playback/PlayQueue.h"
#include "Melodeck/Playback/PlaybackTexts.h"
#include "Melodeck/Playback/StreamingPlayer.h"
#include "Melodeck/Screens/Player/PlayerTexts.h"
#include "Melodeck/Screens/Player/PlayerViewController.h"
#include "Melodeck/Screens/Root/iPhoneBaseViewController.h"
#include "Platform/AudioToolbox/AudioOutput.h"
#include "Platform/AudioToolbox/AudioSession.h"
#include "Platform/AudioToolbox/WavFileSink.h"
#include "Platform/MediaPlayer/MPNowPlayingInfoCenter.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UISlider.h"
#include "tests/Melodeck/Screens/PlainScreens.h"
#include "tests/support/Eventually.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainQueue.h"
#include "tests/support/MusicServiceFixture.h"
#include "tests/support/TempAppRoot.h"
#include "tests/support/UIKitDriver.h"

namespace Melodeck {
namespace {

using namespace std::chrono_literals;
using MediaPlayer::MPNowPlayingInfoCenter;
using MelodeckTest::Eventually;

constexpr int kSongSeconds = 6;

// Three songs on three albums by three artists, each listed as long as its
// tone, and a playlist of all three in order.
nlohmann::json SongEntry(const std::string& id, const std::string& title, const std::string& artist,
                         const std::string& album, int track) {
  return {{"id", id},       {"title", title},   {"artist", artist},
          {"album", album}, {"genre", "Test"},  {"duration_ms", kSongSeconds * 1000},
          {"track", track}, {"art", "none"},    {"seconds", kSongSeconds}};
}

std::string LibraryDescription() {
  const nlohmann::json library = {
      {"library_state", 1},
      {"songs",
       {SongEntry("s1", "Harbour Lights", "Ada Marsh", "Low Tide", 1),
        SongEntry("s2", "Copper Field", "Ben Ortiz", "Dry Season", 2),
        SongEntry("s3", "Glass River", "Cleo Vance", "Northbound", 3)}},
      {"playlists", {{{"id", "p1"}, {"title", "Evening"}, {"songs", {"s1", "s2", "s3"}}}}}};
  return library.dump();
}

class PlayerScreenServiceTest : public MelodeckTest::MainQueueFixture {
 protected:
  // One service and one app root for the program: the library database's
  // path is fixed once per process.
  static void SetUpTestSuite() {
    root_ = new MelodeckTest::TempAppRoot();
    service_ = new MelodeckTest::MusicServiceFixture(MelodeckTest::MusicServiceOptions::Described(LibraryDescription()));
  }
  static void TearDownTestSuite() {
    delete service_;
    delete root_;
    service_ = nullptr;
    root_ = nullptr;
  }

  void SetUp() override {
    ServiceAddress::SetBaseUrl(service_->BaseUrl());
    auto sink = std::make_unique<AudioToolbox::WavFileSink>(root_->Path() / "played.wav", *clock_);
    sink_ = sink.get();
    output_.UseSink(std::move(sink));

    AppDelegateOptions options;
    options.State.AppRoot = root_->Path().string();
    const auto host = std::make_shared<AppPlayerHost>(output_);
    options.State.MakePlayer = [host] { return std::make_shared<StreamingPlayer>(host); };
    options.Screens = [this] {
      return RootScreens{plain_.Artists, plain_.Albums, plain_.Songs, plain_.Genres, plain_.Playlists, player_};
    };
    options.Session = &session_;
    UIKit::UIApplication::RegisterClass("MyUIApp", [] { return std::make_shared<MyUIApp>(PlayControls::Queue()); });
    UIKit::UIApplication::RegisterDelegateClass("AppDelegate",
                                                [options] { return std::make_shared<AppDelegate>(options); });
    application_ = UIKit::UIApplication::Launch("MyUIApp", "AppDelegate");

    auto client = std::make_shared<MusicService>((root_->Path() / "cookies").string());
    ASSERT_TRUE(client->SignInCore(service_->Account(), service_->Password()));
    AppState::SetCurrentAccount(client);
    // The first test's sign-in imports the library; later ones find nothing
    // new, so their caches are rebuilt from the database.
    ASSERT_TRUE(MelodeckTest::PumpUntil(
        [&] { return !client->LibraryRefreshBusy() && !client->PlaylistRefreshBusy(); }, 30s));
    AppState::RebuildCaches(true);
    ASSERT_TRUE(MelodeckTest::PumpUntil([] { return AppState::AllSongs().size() == 3 && !AppState::Playlists().empty(); }))
        << "the library was imported";
    Delegate().RootController()->ShowPlayer();
    ui_.Settle();
  }

  // Stops what the launch started, as the program's exit does, but keeps the
  // thread pool and the database for the next test.
  void TearDown() override {
    service_->ClearFaults();
    AppState::SetCurrentAccount(nullptr);
    AppState::SetDownloadQueue(nullptr);
    application_.reset();
    UIKit::UIAlertView::ResetShownAlerts();
    UIKit::UIApplication::ResetShared();  // the delegate and its download queue, joined
    Melodeck::PlayQueue::Shared().JoinWorker();
    Melodeck::PlayQueue::Shared().Reset();
    if (const auto player = AppState::Player()) player->Dispose();
    AppState::ResetForTests();
    output_.UseSink(nullptr);
    MPNowPlayingInfoCenter::DefaultCenter().SetNowPlayingInfo(std::nullopt);
    ServiceAddress::SetBaseUrl(std::nullopt);
  }

  AppDelegate& Delegate() const {
    return dynamic_cast<AppDelegate&>(*UIKit::UIApplication::SharedApplication().Delegate());
  }

  static std::shared_ptr<Song> LibrarySong(const std::string& id) {
    for (const auto& song : AppState::AllSongs()) {
      if (song->Id == id) return song;
    }
    return nullptr;
  }

  // The player has queued its first buffer and started its output queue, so
  // the sink plays (or waits for decoded frames) from the next tick on.
  // The buffer is counted before the queue starts, and on a loaded machine
  // the start can come ticks later: until then a tick passes as silence.
  static bool Sounding(const StreamingPlayer& player) { return player.BuffersInUse() > 0 && player.IsStarted(); }

  // Plays the playlist from `id` and waits until its player plays and, with
  // `untilSound`, is Sounding (for a song shorter than a buffer: once it is
  // all downloaded).
  void PlayFrom(const std::string& id, bool untilSound = true) {
    Melodeck::PlayQueue::Shared().PlayPlaylist(LibrarySong(id), *AppState::Playlists()[0]);
    ASSERT_TRUE(MelodeckTest::PumpUntil(
        [&] {
          const auto player = AppState::Player();
          const auto song = AppState::CurrentSong();
          return player && song && song->Id == id && player->State() == StreamingPlayer::Playing &&
                 (!untilSound || Sounding(*player));
        },
        30s))
        << id << " plays";
    ui_.Settle();
  }

  // Half a second of playback: the sink renders it (waiting for frames still
  // being decoded), then the tick runs on the main queue.
  void Tick() {
    clock_->Advance(500ms);
    const auto due = static_cast<std::uint64_t>(
        std::llround(std::chrono::duration<double>(clock_->Now().time_since_epoch() - start_).count() *
                     AudioToolbox::AudioOutput::SampleRate));
    ASSERT_TRUE(Eventually([&] { return sink_->RenderedFrames() >= due; })) << "the sink caught up";
    MelodeckTest::PumpUntilIdle();
  }

  // Waits, pumping the main queue, until the current song is `id` and the
  // screen shows its texts.
  void WaitForSong(const std::string& id) {
    const auto song = LibrarySong(id);
    ASSERT_TRUE(MelodeckTest::PumpUntil([&] {
      const auto current = AppState::CurrentSong();
      return current && current->Id == id && player_->TitleBar()->TitleLabel()->Text() == song->Title;
    })) << id;
    ui_.Settle();
  }

  // The screen and the now-playing record name `id` at `position` of 3.
  void ExpectShowing(const std::string& id, int position) const {
    const auto song = LibrarySong(id);
    EXPECT_EQ(player_->TitleBar()->TitleLabel()->Text(), song->Title);
    EXPECT_EQ(player_->TitleBar()->ArtistLabel()->Text(), song->ArtistName);
    EXPECT_EQ(player_->Detail()->QueueLabel()->Text(), std::string(PlayerTexts::Placeholder) +
                                                           std::to_string(position) +
                                                           std::string(PlayerTexts::QueueSeparator) + "3");
    const auto record = MPNowPlayingInfoCenter::DefaultCenter().NowPlayingInfo().value_or(MediaPlayer::MPNowPlayingInfo{});
    EXPECT_EQ(record.Title, song->Title);
    EXPECT_EQ(record.Artist, song->ArtistName);
    EXPECT_EQ(record.AlbumTitle, song->AlbumName);
    EXPECT_EQ(record.PlaybackQueueIndex, position);
    EXPECT_EQ(record.PlaybackQueueCount, 3);
    ASSERT_TRUE(record.Artwork);
    EXPECT_EQ(record.Artwork->Image(), player_->ArtView()->Image()) << "the artwork is the art shown";
  }

  // The tick's texts for the player's present time against the listed length.
  void ExpectTimesOfThePlayer() const {
    const auto elapsed = static_cast<std::int64_t>(std::nearbyint(AppState::Player()->CurrentTime()));
    EXPECT_EQ(player_->Detail()->ElapsedLabel()->Text(), AppState::FormatTime(std::chrono::seconds(elapsed)));
    EXPECT_EQ(player_->Detail()->RemainingLabel()->Text(),
              std::string(AppTexts::RemainingPrefix) + AppState::FormatTime(std::chrono::seconds(kSongSeconds - elapsed)));
  }

  // Drags the slider's thumb from `from` to `to` (fractions) and lifts inside.
  void DragSlider(float from, float to) {
    const auto& slider = *player_->Slider();
    const UIKit::CGRect bounds = slider.Bounds();
    const auto at = [&](float fraction) {
      return UIKit::CGPoint{UIKit::UISlider::kThumbSize / 2 + (bounds.Width() - UIKit::UISlider::kThumbSize) * fraction,
                            bounds.MidY()};
    };
    ui_.Drag(slider, at(from), at(to));
  }

  static MelodeckTest::TempAppRoot* root_;
  static MelodeckTest::MusicServiceFixture* service_;

  MelodeckTest::LogCapture log_;
  MelodeckTest::ScopedManualClock clock_;
  Foundation::MonoTime::duration start_ = clock_->Now().time_since_epoch();
  AudioToolbox::AudioOutput output_;
  AudioToolbox::WavFileSink* sink_ = nullptr;
  AudioToolbox::AudioSession session_;
  MelodeckTest::PlainScreens plain_;
  std::shared_ptr<PlayerViewController> player_ = std::make_shared<PlayerViewController>();
  std::shared_ptr<UIKit::UIApplication> application_;
  MelodeckTest::UIKitDriver ui_;  // drives the key window
};

MelodeckTest::TempAppRoot* PlayerScreenServiceTest::root_ = nullptr;
MelodeckTest::MusicServiceFixture* PlayerScreenServiceTest::service_ = nullptr;

TEST_F(PlayerScreenServiceTest, TicksCountTheTimeAndNextAndPreviousChangeTextsQueueAndRecord) {
  PlayFrom("s1");
  ExpectShowing("s1", 1);
  for (int tick = 1; tick <= 4; ++tick) {
    Tick();
    SCOPED_TRACE(tick);
    EXPECT_NEAR(AppState::Player()->CurrentTime(), tick * 0.5, 0.05) << "the player heard half a second per tick";
    ExpectTimesOfThePlayer();
    const auto record = MPNowPlayingInfoCenter::DefaultCenter().NowPlayingInfo().value_or(MediaPlayer::MPNowPlayingInfo{});
    EXPECT_EQ(record.PlaybackDuration, kSongSeconds);
    EXPECT_EQ(record.ElapsedPlaybackTime, std::nearbyint(AppState::Player()->CurrentTime()));
  }
  EXPECT_EQ(player_->Detail()->ElapsedLabel()->Text(), "0:02");
  EXPECT_EQ(player_->Detail()->RemainingLabel()->Text(), "-0:04");

  ui_.Tap(*player_->TransportBar()->ViewForItem(*player_->NextButton()));
  WaitForSong("s2");
  ExpectShowing("s2", 2);
  ui_.Tap(*player_->TransportBar()->ViewForItem(*player_->PreviousButton()));
  WaitForSong("s1");
  ExpectShowing("s1", 1);
}

TEST_F(PlayerScreenServiceTest, ASlowSongShowsItsLengthAtOnceAndASeekStaysWithinTheDownloadedBytes) {
  service_->AddFault("slow:rate=12000,song=s2");
  PlayFrom("s2", false);
  Tick();
  ExpectTimesOfThePlayer();
  EXPECT_EQ(player_->Detail()->RemainingLabel()->Text(), "-0:06") << "the listed length from the first tick";

  std::shared_ptr<CachedAudioStream> stream;
  ASSERT_TRUE(MelodeckTest::PumpUntil(
      [&] {
        stream = std::dynamic_pointer_cast<CachedAudioStream>(AppState::Player()->InputStream());
        return stream && stream->Length() > 0 && stream->DownloadedLength() * 3 >= stream->Length();
      },
      30s))
      << "a third arrived";
  const double downloaded = static_cast<double>(stream->DownloadedLength()) / static_cast<double>(stream->Length());
  ASSERT_LT(downloaded, 0.8) << "still downloading when the finger lifts";
  const auto before = AppState::Player();
  DragSlider(0.5f, 0.9f);
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return AppState::Player() != before; }, 30s))
      << "a new player plays from the seek";

  // Before the restarted player's first buffer: the position reached.
  Tick();
  const float shown = player_->Slider()->Value();
  EXPECT_GE(shown, downloaded - 0.02) << "at the bytes downloaded, never at the start";
  EXPECT_LT(shown, 0.9f) << "not past the bytes downloaded";
  const double reached = AppState::Player()->CurrentTime();
  EXPECT_GT(reached, 0);

  // Once the rest has arrived it plays on from there, a second in two ticks.
  ASSERT_TRUE(MelodeckTest::PumpUntil([] { return Sounding(*AppState::Player()); }, 30s));
  Tick();
  Tick();
  EXPECT_GT(AppState::Player()->CurrentTime(), reached + 0.9) << "it plays on";
  EXPECT_LE(AppState::Player()->CurrentTime(), reached + 1.05);
  EXPECT_GT(player_->Slider()->Value(), shown);
  ExpectTimesOfThePlayer();
}

TEST_F(PlayerScreenServiceTest, ASeekBeforeAnyReplyDoesNothing) {
  service_->AddFault("stall:on=media,song=s3");
  Melodeck::PlayQueue::Shared().PlayPlaylist(LibrarySong("s3"), *AppState::Playlists()[0]);
  ASSERT_TRUE(Eventually([&] {
    for (const auto& request : service_->RequestLog()) {
      if (request.Path.starts_with("/media/") && request.Status == 0) return true;
    }
    return false;
  })) << "the song's bytes are held back";
  WaitForSong("s3");
  const auto before = AppState::Player();
  DragSlider(0.2f, 0.5f);
  MelodeckTest::PumpUntilIdle();
  EXPECT_EQ(AppState::Player(), before) << "no player was made for a seek";
  Tick();
  EXPECT_EQ(player_->Slider()->Value(), 0.0f);
  EXPECT_EQ(player_->Detail()->ElapsedLabel()->Text(), "0:00");
}

// The service ends the session while the app runs: a song played then gets
// no stream address however often the download queue asks, nor do the songs
// after it that the queue goes on to. The user is told so once, not once for
// every attempt at every queued song, and signed in again as the alert says,
// hears the song.
TEST_F(PlayerScreenServiceTest, ASongAfterTheSessionEndedSaysSoOnceAndPlaysOnceSignedInAgain) {
  const auto downloads = std::dynamic_pointer_cast<OfflineManager>(AppState::Downloads());
  ASSERT_TRUE(downloads);
  service_->ExpireSessions();
  Melodeck::PlayQueue::Shared().PlayPlaylist(LibrarySong("s1"), *AppState::Playlists()[0]);
  // Every song of the playlist fails in turn, and the queue stops.
  ASSERT_TRUE(MelodeckTest::PumpUntil(
      [&] { return log_.Contains("nothing playable follows") && !downloads->WorkerRunning(); }, 120s))
      << "the download queue gave up";
  MelodeckTest::PumpUntilIdle();
  std::vector<std::shared_ptr<UIKit::UIAlertView>> told;
  for (const auto& alert : UIKit::UIAlertView::ShownAlerts()) {
    if (alert->Title() == ServiceTexts::SessionEndedAlertTitle) told.push_back(alert);
  }
  ASSERT_EQ(told.size(), 1u) << "the user is told once that the session has ended";
  EXPECT_EQ(told[0]->Message(), ServiceTexts::SessionEndedAlertMessage);
  EXPECT_NE(AppState::Player()->State(), StreamingPlayer::Playing);
  told[0]->TapButton(told[0]->CancelButtonIndex());

  // As the settings screen signs in again as the same account.
  bool signedIn = false;
  AppState::CurrentAccount()->SignIn(service_->Account(), service_->Password(),
                                     [&](bool result) { signedIn = result; });
  ASSERT_TRUE(signedIn);
  PlayFrom("s1");
}

// The meter shows what is heard: bars while s3 plays, none once it has
// ended (nothing follows it) and the player has stopped.
TEST_F(PlayerScreenServiceTest, TheLevelMeterFallsToZeroOnceTheLastSongHasEnded) {
  const auto& meter = player_->Meter();
  ASSERT_TRUE(meter);
  const auto loudest = [&] {
    float level = 0;
    for (const auto& record : meter->Levels()) level = std::max(level, record.AveragePower);
    return level;
  };
  PlayFrom("s3");
  Tick();
  Tick();
  EXPECT_GT(loudest(), 0.05f) << "the tone shows";
  for (int tick = 0; tick < 4 * kSongSeconds && AppState::Player()->State() == StreamingPlayer::Playing; ++tick) {
    Tick();
  }
  ASSERT_EQ(AppState::Player()->State(), StreamingPlayer::Stopped) << "s3 ended";
  Tick();
  EXPECT_EQ(loudest(), 0.0f);
}

// s1's download fails every attempt and s2's file is an error page, not
// MP3 audio: the playlist goes on past both as at a song's end and plays s3,
// and the user is told once, in one alert naming the first song, while it
// is up.
TEST_F(PlayerScreenServiceTest, SongsThatCannotBePlayedAreToldOnceAndTheQueueGoesOn) {
  const std::string pageName = "player-screen-error-page.html";
  std::ofstream(service_->DataFolder() / pageName, std::ios::binary)
      << "<html><body><h1>Sorry</h1>The song cannot be sent now.</body></html>\n";
  service_->PutSong({{"id", "s2"}, {"title", "Copper Field"}, {"file", pageName}});
  struct Restore {
    ~Restore() {
      service_->PutSong(SongEntry("s2", "Copper Field", "Ben Ortiz", "Dry Season", 2));
    }
  } restore;
  service_->AddFault("http-error:code=503,on=media,count=0,song=s1");

  PlayFrom("s1", false);
  WaitForSong("s3");
  ASSERT_TRUE(MelodeckTest::PumpUntil([] { return Sounding(*AppState::Player()); }, 30s)) << "s3 plays";
  ExpectShowing("s3", 3);
  Tick();
  Tick();
  EXPECT_NEAR(AppState::Player()->CurrentTime(), 1.0, 0.05) << "s3 is heard";
  ExpectTimesOfThePlayer();

  std::vector<std::shared_ptr<UIKit::UIAlertView>> told;
  for (const auto& alert : UIKit::UIAlertView::ShownAlerts()) {
    if (alert->Title() == PlaybackTexts::CannotPlayTitle) told.push_back(alert);
  }
  ASSERT_EQ(told.size(), 1u) << "one alert for the two songs";
  EXPECT_NE(told[0]->Message().find("Harbour Lights"), std::string::npos) << told[0]->Message();
  EXPECT_TRUE(told[0]->Visible());
}

}  // namespace
}  // namespace Melodeck
