// The main road, headless: sign in to the local music service, refresh the
// library into the database and the caches, play the third song of an album
// into a WAV recording, let it play out and move on to the next song, then
// check what was heard, what was cached and what was logged.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Records/SongFilePath.h"
#include "Melodeck/Service/MusicService.h"
#include "Melodeck/Core/ServiceAddress.h"
#include "Melodeck/Core/SongLists.h"
#include "Melodeck/Playback/AppPlayerHost.h"
#include "Melodeck/Playback/InstallDownloadQueue.h"
#include "Melodeck/Playback/OfflineManager.h"
#include "Melodeck/Playback/PlayQueue.h"
#include "Melodeck/Playback/StreamingPlayer.h"
#include "Platform/AudioToolbox/AudioOutput.h"
#include "Platform/AudioToolbox/WavFileSink.h"
#include "Platform/Foundation/ManualClock.h"
#include "Platform/Net/CookieStore.h"
#include "tests/support/Eventually.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainQueue.h"
#include "tests/support/MusicServiceFixture.h"
#include "tests/support/Pcm.h"
#include "tests/support/TempAppRoot.h"

namespace {

using namespace std::chrono_literals;
namespace AppState = Melodeck::AppState;

constexpr std::uint32_t kSongs = 20;

class MainRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Melodeck::ServiceAddress::SetBaseUrl(service_.BaseUrl());
    output_.UseSink(std::make_unique<AudioToolbox::WavFileSink>(wav_, sinkClock_));
    Melodeck::AppStateConfiguration configuration;
    configuration.AppRoot = root_.Path().string();
    const auto host = std::make_shared<Melodeck::AppPlayerHost>(output_);
    configuration.MakePlayer = [host] { return std::make_shared<Melodeck::StreamingPlayer>(host); };
    AppState::Initialise(configuration);
  }

  void TearDown() override {
    StopEverything();
    Melodeck::ServiceAddress::SetBaseUrl(std::nullopt);
  }

  // Ends playback and downloads and closes the recording.
  void StopEverything() {
    Melodeck::PlayQueue::Shared().Reset();
    if (const auto player = AppState::Player()) player->Dispose();
    AppState::ResetForTests();
    output_.UseSink(nullptr);
  }

  // The player has handed every buffer back and the sink has played
  // `frames` frames of its song.
  static bool PlayedOut(const Melodeck::StreamingPlayer& player, std::size_t frames) {
    const double played = (player.CurrentTime() - player.SeekTimeOffset()) * AudioToolbox::AudioOutput::SampleRate;
    return player.EndOfInput() && player.BuffersInUse() == 0 && played + 0.5 >= static_cast<double>(frames);
  }

  // Moves the sink's clock on and runs the main queue until `done`.
  bool RunUntil(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + 45s;
    MelodeckTest::BackOff backOff;  // leaves the decoding and download threads their cores
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      sinkClock_.Advance(20ms);
      MelodeckTest::PumpUntilIdle();
      backOff.Pause();
    }
    return true;
  }

  MelodeckTest::LogCapture log_;
  MelodeckTest::TempAppRoot root_;
  MelodeckTest::ScopedMainQueue mainQueue_;
  MelodeckTest::MusicServiceFixture service_{MelodeckTest::MusicServiceOptions::Demo(kSongs)};
  std::filesystem::path wav_ = root_.Path() / "played.wav";
  Foundation::ManualClock sinkClock_;
  AudioToolbox::AudioOutput output_;
};

TEST_F(MainRoadTest, SignInRefreshPlayAndMoveOn) {
  // Sign in through the client; the sign-in starts the library refresh, which
  // fills the database and the caches.
  auto client = std::make_shared<Melodeck::MusicService>((root_.Path() / "cookies").string());
  ASSERT_TRUE(client->SignInCore(service_.Account(), service_.Password()));
  AppState::SetCurrentAccount(client);
  const auto downloads = Melodeck::InstallDownloadQueue();
  ASSERT_TRUE(RunUntil([] { return AppState::AllSongs().size() == kSongs; })) << "the refresh filled the caches";

  // The third song of the first album with at least four songs.
  Melodeck::SongList album;
  for (const auto& song : AppState::AllSongs()) {
    album = Melodeck::SongLists::OfAlbum(song->ArtistId, song->AlbumId);
    if (album.size() >= 4) break;
  }
  ASSERT_GE(album.size(), 4u);
  const auto third = album[2];
  const auto fourth = album[3];
  const auto thirdPcm = MelodeckTest::DecodeMp3Directly(MelodeckTest::ReadFileBytes(service_.SongFile(third->Id)));
  const auto fourthPcm = MelodeckTest::DecodeMp3Directly(MelodeckTest::ReadFileBytes(service_.SongFile(fourth->Id)));
  const std::size_t thirdFrames = thirdPcm.size() / 2;
  const std::size_t fourthFrames = fourthPcm.size() / 2;

  Melodeck::PlayQueue::Shared().PlaySongs(third, third->ArtistId, third->AlbumId, false);
  ASSERT_EQ(AppState::CurrentSong()->Id, third->Id);
  // The song plays out; then the end of the song moves the queue on, as the
  // now-playing tick does.
  ASSERT_TRUE(RunUntil([&] { return PlayedOut(*AppState::Player(), thirdFrames); }));
  ASSERT_TRUE(RunUntil([] { return Melodeck::PlayQueue::Shared().NextSong() != nullptr; }));
  EXPECT_EQ(Melodeck::PlayQueue::Shared().NextSong()->Id, fourth->Id);
  Melodeck::PlayQueue::Shared().Next();
  ASSERT_EQ(AppState::CurrentSong()->Id, fourth->Id);
  ASSERT_TRUE(RunUntil([&] { return PlayedOut(*AppState::Player(), fourthFrames); }));
  const std::string token = client->SessionToken();
  const std::filesystem::path cacheFolder = AppState::CacheFolder();
  std::vector<std::string> cookieValues;
  for (const auto& cookie : AppState::Cookies()->All()) cookieValues.push_back(cookie.Value);
  StopEverything();

  // What was heard: both songs, back to back, as a direct decode gives them.
  auto expected = thirdPcm;
  expected.insert(expected.end(), fourthPcm.begin(), fourthPcm.end());
  const auto played = MelodeckTest::ReadFloatWav(wav_);
  ASSERT_EQ(played.size(), expected.size());
  EXPECT_TRUE(played == expected) << "the recording differs from decoding the two songs";

  // What was cached: both files as the service sends them.
  for (const auto& song : {third, fourth}) {
    EXPECT_EQ(MelodeckTest::ReadFileBytes(Melodeck::SongFilePath(cacheFolder, *song)), MelodeckTest::ReadFileBytes(service_.SongFile(song->Id)))
        << song->Id;
  }

  // What was logged: no password, session token or cookie value.
  ASSERT_FALSE(token.empty());
  const std::string tokenValue = token.substr(token.find('=') + 1);
  for (const auto& line : log_.Lines()) {
    EXPECT_EQ(line.find(service_.Password()), std::string::npos) << line;
    EXPECT_EQ(line.find(tokenValue), std::string::npos) << line;
    for (const auto& value : cookieValues) {
      if (value.size() >= 8) {
        EXPECT_EQ(line.find(value), std::string::npos) << line;
      }
    }
  }
}

}  // namespace
