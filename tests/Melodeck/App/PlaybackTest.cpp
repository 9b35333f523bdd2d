// The road's playback step: after the import, a tap on a song of the songs
// tab shows the player screen with its title and artist, and times that
// advance with the half-second tick; the song plays into a WAV recording on
// the manual clock, and at its end the next song of the list follows, on
// screen and next in the recording. Back on the list, a row's pop-up adds
// its song to a playlist: the progress box, then the service holds it and
// the playlist's song list in the playlists tab shows it.
// Expected names come from the service's control endpoint, expected samples
// from a direct decode of its files.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Playback/StreamingPlayer.h"
#include "Melodeck/Screens/Player/PlayerTitleView.h"
#include "Melodeck/Screens/Lists/PlaylistViewController.h"
#include "Melodeck/Screens/Shared/ScreenTexts.h"
#include "Melodeck/Screens/Lists/SonglistViewController.h"
#include "Melodeck/Screens/Player/PlayerViewController.h"
#include "Platform/AudioToolbox/AudioOutput.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "QuorvelsLib/LumoProgressHUD.h"
#include "tests/Melodeck/App/EndToEndApp.h"
#include "tests/Melodeck/App/RoadLibrary.h"
#include "tests/support/Eventually.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainQueue.h"
#include "tests/support/Pcm.h"
#include "tests/support/RowAccessory.h"
#include "tests/support/SecretsScan.h"
#include "tests/support/ShownRows.h"
#include "tests/support/TempAppRoot.h"

namespace MelodeckTest {
namespace {

using namespace std::chrono_literals;

const nlohmann::json* ServiceSong(const nlohmann::json& library, const std::string& title) {
  for (const auto& song : library["songs"]) {
    if (song.value("title", "") == title) return &song;
  }
  return nullptr;
}

// The song identifiers of the service's user playlist named `title`, in
// its order.
std::vector<std::string> PlaylistSongIds(const nlohmann::json& library, const std::string& title) {
  std::vector<std::string> ids;
  for (const auto& list : library["user_playlists"]) {
    if (list.value("title", "") != title) continue;
    for (const auto& entry : list.value("items", nlohmann::json::array())) ids.push_back(entry.value("id", ""));
  }
  return ids;
}

// What the player screen shows of the song: its title bar and time labels.
struct PlayerShows {
  std::string Title;
  std::string Artist;
  std::string Elapsed;
  bool operator==(const PlayerShows&) const = default;
};

constexpr const char* kQuietPlaylist = "Ruhige Abende";

// The visible cell whose main text is `text`, or null.
std::shared_ptr<UIKit::UITableViewCell> CellShowing(UIKit::UITableView& table, const std::string& text) {
  for (const auto& cell : table.VisibleCells()) {
    if (cell->TextLabel()->Text() == text) return cell;
  }
  return nullptr;
}

// Taps the visible cell showing `text`; false when there is none.
bool TapCellShowing(UIKitDriver& ui, UIKit::UITableView& table, const std::string& text) {
  const auto cell = CellShowing(table, text);
  if (!cell) return false;
  ui.Tap(*cell);
  ui.Settle();
  return true;
}

PlayerShows Shown(const Melodeck::PlayerViewController& player) {
  return {player.TitleBar()->TitleLabel()->Text(), player.TitleBar()->ArtistLabel()->Text(),
          player.ElapsedLabel()->Text()};
}

TEST(PlaybackTest, PlayASongThenTheNextThenAddOneToAPlaylist) {
  // Before anything reads the clock: the sink, the tick and the timers all
  // run on it.
  ScopedManualClock clock;
  SinkStopper stopper;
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
    const auto firstPcm = DecodeMp3Directly(ReadFileBytes(service.SongFile((*first)["id"])));
    const auto secondPcm = DecodeMp3Directly(ReadFileBytes(service.SongFile((*second)["id"])));
    firstFrames = firstPcm.size() / 2;
    expected = firstPcm;
    expected.insert(expected.end(), secondPcm.begin(), secondPcm.end());

    ASSERT_TRUE(TapCellShowing(app.Ui(), table, rows[0]));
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

    // Back to the list; the third row's pop-up adds its song to a playlist.
    const std::string& picked = rows[2];
    const nlohmann::json* song = ServiceSong(library, picked);
    ASSERT_TRUE(song);
    ASSERT_NE((*song)["id"], "road-5") << "the song must not be on the playlist yet";
    app.Ui().Tap(*app.Root().OuterNavigation()->NavigationBar()->BackButton());
    app.Ui().Settle();
    ASSERT_TRUE(TapRowAccessory(app.Ui(), table, picked));
    const auto add = app.Ui().FindByText(Melodeck::ScreenTexts::PopUpAddToPlaylist);
    ASSERT_TRUE(add);
    app.Ui().Tap(*add);
    app.Ui().Settle();
    const auto picker = std::dynamic_pointer_cast<Melodeck::PlaylistViewController>(
        app.Songs().NavigationController()->TopViewController()->shared_from_this());
    ASSERT_TRUE(picker);
    ASSERT_TRUE(app.PumpUntil([&] { return CellShowing(*picker->TableView(), kQuietPlaylist) != nullptr; }, 30s));
    // The service holds the edit back until the progress box has been seen.
    const int stall = service.AddFault("stall");
    ASSERT_TRUE(TapCellShowing(app.Ui(), *picker->TableView(), kQuietPlaylist));
    EXPECT_TRUE(app.PumpUntil([&] { return app.Ui().Find<QuorvelsLib::LumoProgressHUD>() != nullptr; }, 30s))
        << "the progress box while the edit runs";
    service.RemoveFault(stall);
    const auto onPlaylist = [&] {
      const std::vector<std::string> ids = PlaylistSongIds(service.Library(), kQuietPlaylist);
      return std::find(ids.begin(), ids.end(), (*song)["id"]) != ids.end();
    };
    EXPECT_TRUE(app.PumpUntil([&] {
      std::this_thread::sleep_for(20ms);  // the other program's pace: each look asks it for the whole library
      return onPlaylist();
    }, 60s)) << "the service's library holds the song on the playlist";
    EXPECT_TRUE(UIKit::UIAlertView::ShownAlerts().empty());

    // The playlist's song list in the playlists tab shows the service's
    // songs of that playlist in its order, the added one among them.
    std::vector<std::string> playlistTitles;
    for (const std::string& id : PlaylistSongIds(service.Library(), kQuietPlaylist)) {
      for (const auto& known : library["songs"]) {
        if (known["id"] == id) playlistTitles.push_back(known["title"]);
      }
    }
    // The progress box fades out on the clock.
    ASSERT_TRUE(app.PumpUntil([&] {
      clock->Advance(50ms);
      return app.Ui().Find<QuorvelsLib::LumoProgressHUD>() == nullptr;
    }, 30s)) << "the progress box goes once the edit is done";
    ASSERT_TRUE(app.ShowTab(EndToEndApp::Tab::Playlists));
    ASSERT_TRUE(TapCellShowing(app.Ui(), *app.Playlists().TableView(), kQuietPlaylist));
    const auto songList = std::dynamic_pointer_cast<Melodeck::SonglistViewController>(
        app.Playlists().NavigationController()->TopViewController()->shared_from_this());
    ASSERT_TRUE(songList) << "the playlist's song list is shown";
    EXPECT_EQ(ShownTexts(*songList->TableView()), playlistTitles);
    EXPECT_NE(std::find(playlistTitles.begin(), playlistTitles.end(), picked), playlistTitles.end());
  }
  AudioToolbox::AudioOutput::Shared().UseSink(nullptr);  // closes the recording before it is read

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
