// The road's playback step: after the import, a tap on a song of the songs
// tab shows the player screen with its title and artist, and times that
// advance with the half-second tick; the song plays into a WAV recording on
// the manual clock, and at its end the next song of the list follows, on
// screen and next in the recording. Expected names come from the service's
// control endpoint, expected samples from a direct decode of its files.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Playback/StreamingPlayer.h"
#include "Melodeck/Screens/PlayerTitleView.h"
#include "Melodeck/Screens/PlayerViewController.h"
#include "Platform/AudioToolbox/AudioOutput.h"
#include "tests/Melodeck/App/EndToEndApp.h"
#include "tests/Melodeck/App/RoadLibrary.h"
#include "tests/support/Eventually.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainQueue.h"
#include "tests/support/Pcm.h"
#include "tests/support/SecretsScan.h"
#include "tests/support/ShownRows.h"
#include "tests/support/TempAppRoot.h"

namespace MelodeckTest {
namespace {

using namespace std::chrono_literals;

std::vector<std::byte> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::byte> bytes;
  for (auto it = std::istreambuf_iterator<char>(in); it != std::istreambuf_iterator<char>(); ++it) {
    bytes.push_back(static_cast<std::byte>(*it));
  }
  return bytes;
}

const nlohmann::json* ServiceSong(const nlohmann::json& library, const std::string& title) {
  for (const auto& song : library["songs"]) {
    if (song.value("title", "") == title) return &song;
  }
  return nullptr;
}

// What the player screen shows of the song: its title bar and time labels.
struct PlayerShows {
  std::string Title;
  std::string Artist;
  std::string Elapsed;
  bool operator==(const PlayerShows&) const = default;
};

PlayerShows Shown(const Melodeck::PlayerViewController& player) {
  return {player.TitleBar()->TitleLabel()->Text(), player.TitleBar()->ArtistLabel()->Text(),
          player.ElapsedLabel()->Text()};
}

TEST(PlaybackTest, TapASongPlaysItThenTheNextOfTheList) {
  // Before anything reads the clock: the sink, the tick and the timers all
  // run on it.
  ScopedManualClock clock;
  MusicServiceFixture service(RoadService());
  TempAppRoot root;
  const std::filesystem::path recording = root.Path() / "played.wav";
  setenv("MELODECK_AUDIO", ("wav:" + recording.string()).c_str(), 1);
  Melodeck::AppSettings::SetPassword(service.Password());
  Melodeck::AppSettings::SetUserName(service.Account());
  const nlohmann::json library = service.Library();
  LogCapture logs;
  std::vector<float> expected;
  std::size_t firstFrames = 0;
  {
    EndToEndApp app(root.Path(), service.BaseUrl());
    ASSERT_TRUE(app.ShowTab(EndToEndApp::Tab::Songs));
    auto& table = *app.Songs().TableView();
    ASSERT_TRUE(app.PumpUntil([&] { return RowCount(table) == static_cast<int>(kRoadSongs); }));

    // The list's first two rows, as the user sees them.
    const std::vector<std::string> rows = ShownTexts(table);
    ASSERT_GE(rows.size(), 2u);
    const nlohmann::json* first = ServiceSong(library, rows[0]);
    const nlohmann::json* second = ServiceSong(library, rows[1]);
    ASSERT_TRUE(first && second) << rows[0] << ", " << rows[1];
    const auto firstPcm = DecodeMp3Directly(ReadBytes(service.SongFile((*first)["id"])));
    const auto secondPcm = DecodeMp3Directly(ReadBytes(service.SongFile((*second)["id"])));
    firstFrames = firstPcm.size() / 2;
    expected = firstPcm;
    expected.insert(expected.end(), secondPcm.begin(), secondPcm.end());

    std::shared_ptr<UIKit::UITableViewCell> firstCell;
    for (const auto& cell : table.VisibleCells()) {
      if (cell->TextLabel()->Text() == rows[0]) firstCell = cell;
    }
    ASSERT_TRUE(firstCell);
    app.Ui().Tap(*firstCell);
    app.Ui().Settle();
    const auto player = std::dynamic_pointer_cast<Melodeck::PlayerViewController>(app.Root().Screens().Player);
    ASSERT_TRUE(player);
    ASSERT_TRUE(app.Root().OuterNavigation()->TopViewController() == player.get()) << "the player screen is shown";

    // The clock moves in steps while the decoder and the sink work; the
    // screen is read after each.
    std::vector<PlayerShows> seen;
    const auto runUntil = [&](const std::function<bool()>& done) {
      const auto giveUp = std::chrono::steady_clock::now() + 60s;
      BackOff backOff;  // leaves the download and decoding threads their cores
      while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        clock->Advance(20ms);
        PumpUntilIdle();
        const PlayerShows now = Shown(*player);
        if (seen.empty() || !(seen.back() == now)) seen.push_back(now);
        backOff.Pause();
      }
      return true;
    };
    const auto playing = [&](const nlohmann::json& song) {
      const auto current = Melodeck::AppState::CurrentSong();
      return current && current->Id == song["id"];
    };
    ASSERT_TRUE(playing(*first));
    // On to the second song, and through it.
    ASSERT_TRUE(runUntil([&] { return playing(*second); })) << "the next song follows the first";
    ASSERT_TRUE(runUntil([&] {
      const auto current = Melodeck::AppState::Player();
      return !playing(*second) || (current && current->PlayedOut());
    }));

    // The first song's texts with its seconds counting up, then the second's.
    std::vector<std::string> firstTimes;
    for (const auto& shows : seen) {
      if (shows.Title == (*second)["title"]) break;
      EXPECT_EQ(shows.Title, (*first)["title"]);
      EXPECT_EQ(shows.Artist, (*first)["artist"]);
      if (!shows.Elapsed.empty()) firstTimes.push_back(shows.Elapsed);  // blank until the first tick
    }
    EXPECT_EQ(firstTimes, (std::vector<std::string>{"0:00", "0:01", "0:02", "0:03"}));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().Title, (*second)["title"]);
    EXPECT_EQ(seen.back().Artist, (*second)["artist"]);
  }
  AudioToolbox::AudioOutput::Shared().UseSink(nullptr);  // closes the recording

  // What was heard: the first song whole, then the second.
  const auto played = ReadFloatWav(recording);
  ASSERT_GE(played.size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(firstFrames * 2),
                         played.begin()))
      << "the recording's start differs from decoding the first song";
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), played.begin()))
      << "the second song does not follow the first in the recording";
  ExpectSecretsInPlace(root.Path(), service.Password(), logs.Lines());
}

}  // namespace
}  // namespace MelodeckTest
