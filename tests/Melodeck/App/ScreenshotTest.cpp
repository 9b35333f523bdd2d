// Pictures of the program at scale 2 over the road's library, on a manual
// clock: the sign-in screen of a first start; after the import, on a
// double-density screen, each of the five tabs with the albums' art loaded
// (asked for and drawn at twice the points); and the player screen with a
// fixed song paused one second in. Each is compared with a reference picture
// made by this code.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Playback/StreamingPlayer.h"
#include "Melodeck/Screens/Lists/AlbumCell.h"
#include "Melodeck/Screens/Shared/DefaultAlbumImage.h"
#include "Melodeck/Screens/Player/PlayerViewController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIToolbar.h"
#include "tests/Melodeck/App/EndToEndApp.h"
#include "tests/Melodeck/App/RoadLibrary.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainQueue.h"
#include "tests/support/ReferenceImage.h"
#include "tests/support/SecretsScan.h"
#include "tests/support/ShownRows.h"
#include "tests/support/TempAppRoot.h"

namespace MelodeckTest {
namespace {

using namespace std::chrono_literals;

const std::filesystem::path kReferences = std::filesystem::path(MELODECK_SOURCE_DIR) / "tests/Melodeck/App/reference";

::testing::AssertionResult MatchesPicture(EndToEndApp& app, const std::string& name) {
  return MatchesReferenceImage(app.Ui().Render(2), kReferences / ("road-" + name + "@2x.png"));
}

// Whether every visible album row with art shows it, not the default picture.
bool AlbumArtShown(UIKit::UITableView& table) {
  for (const auto& cell : table.VisibleCells()) {
    const auto album = std::dynamic_pointer_cast<Melodeck::AlbumCell>(cell);
    if (album && !album->ArtUrl().empty() && album->ImageView()->Image() == Melodeck::DefaultAlbumImage()) return false;
  }
  return true;
}

// The pixel widths of the art the visible album rows show.
std::set<int> ShownArtWidths(UIKit::UITableView& table) {
  std::set<int> widths;
  for (const auto& cell : table.VisibleCells()) {
    const auto album = std::dynamic_pointer_cast<Melodeck::AlbumCell>(cell);
    if (album && !album->ArtUrl().empty()) widths.insert(album->ImageView()->Image()->CGImage()->Width());
  }
  return widths;
}

// The sizes the service was asked to draw art at ("=s150-c" gives 150).
std::set<int> ArtSizesAsked(const MusicServiceFixture& service) {
  std::set<int> sizes;
  for (const auto& request : service.RequestLog()) {
    const std::size_t marker = request.Path.rfind("=s");
    if (request.Path.starts_with("/art/") && marker != std::string::npos) {
      sizes.insert(std::atoi(request.Path.c_str() + marker + 2));
    }
  }
  return sizes;
}

// The main screen at a scale for the test's length, as MELODECK_SCREEN_SCALE
// sets it for the program.
class ScopedScreenScale {
 public:
  explicit ScopedScreenScale(UIKit::CGFloat scale) { UIKit::UIScreen::MainScreen().SetScale(scale); }
  ~ScopedScreenScale() { UIKit::UIScreen::MainScreen().SetScale(1); }
  ScopedScreenScale(const ScopedScreenScale&) = delete;
  ScopedScreenScale& operator=(const ScopedScreenScale&) = delete;
};

// The road's songs with art are those whose number is a multiple of three.
bool HasArt(const std::string& songId) {
  return std::stoi(songId.substr(songId.find('-') + 1)) % 3 == 0;
}

TEST(ScreenshotTest, TheSignInScreenOfAFirstStart) {
  ScopedManualClock clock;
  MusicServiceFixture service(RoadService());
  TempAppRoot root;
  LogCapture logs;
  {
    EndToEndApp app(root.Path(), service.BaseUrl());
    ASSERT_TRUE(app.ShownSignInScreen());
    EXPECT_TRUE(MatchesPicture(app, "sign-in"));
  }
  ExpectSecretsInPlace(root.Path(), service.Password(), logs.Lines());
}

TEST(ScreenshotTest, TheFiveTabsThenThePlayerAfterTheImport) {
  // Before anything reads the clock: the sink, the tick and the timers all
  // run on it.
  ScopedManualClock clock;
  SinkStopper stopper;
  const ScopedScreenScale doubled(2);
  setenv("MELODECK_AUDIO", "null", 1);
  MusicServiceFixture service(RoadService());
  TempAppRoot root;
  Melodeck::AppSettings::SetPassword(service.Password());
  Melodeck::AppSettings::SetUserName(service.Account());
  LogCapture logs;
  {
    EndToEndApp app(root.Path(), service.BaseUrl());
    ASSERT_TRUE(app.ShowTab(EndToEndApp::Tab::Songs));
    ASSERT_TRUE(app.PumpUntil([&] { return RowCount(*app.Songs().TableView()) == static_cast<int>(kRoadSongs); }));
    ASSERT_TRUE(app.PumpUntil(ClientIdle));

    const struct {
      EndToEndApp::Tab tab;
      Melodeck::BaseViewController& screen;
      const char* name;
    } tabs[] = {
        {EndToEndApp::Tab::Playlists, app.Playlists(), "playlists-tab"},
        {EndToEndApp::Tab::Artists, app.Artists(), "artists-tab"},
        {EndToEndApp::Tab::Songs, app.Songs(), "songs-tab"},
        {EndToEndApp::Tab::Albums, app.Albums(), "albums-tab"},
        {EndToEndApp::Tab::Genres, app.Genres(), "genres-tab"},
    };
    for (const auto& shown : tabs) {
      SCOPED_TRACE(shown.name);
      ASSERT_TRUE(app.ShowTab(shown.tab));
      EXPECT_TRUE(app.PumpUntil([&] { return AlbumArtShown(*shown.screen.TableView()); }, 30s));
      EXPECT_TRUE(MatchesPicture(app, shown.name));
    }
    // The album rows (75 points) asked for and show art of 150 pixels.
    EXPECT_EQ(ArtSizesAsked(service), std::set<int>{150});
    EXPECT_EQ(ShownArtWidths(*app.Albums().TableView()), std::set<int>{150});

    // The first song of the songs tab with art, tapped while the clock stands.
    ASSERT_TRUE(app.ShowTab(EndToEndApp::Tab::Songs));
    auto& table = *app.Songs().TableView();
    const nlohmann::json library = service.Library();
    std::shared_ptr<UIKit::UITableViewCell> tapped;
    for (const auto& cell : table.VisibleCells()) {
      for (const auto& song : library["songs"]) {
        if (!tapped && song["title"] == cell->TextLabel()->Text() && HasArt(song["id"].get<std::string>())) tapped = cell;
      }
    }
    app.Ui().Tap(*tapped);
    app.Ui().Settle();
    const auto player = std::dynamic_pointer_cast<Melodeck::PlayerViewController>(app.Root().Screens().Player);
    ASSERT_TRUE(player);
    ASSERT_TRUE(app.PumpUntil([&] {
      const auto playing = Melodeck::AppState::Player();
      return playing && playing->State() == Melodeck::StreamingPlayer::Playing && playing->IsStarted() &&
             player->ArtView()->Image() != Melodeck::DefaultAlbumImage();
    }, 60s)) << "the song's output has started and its art is shown";

    // One second of it, then the pause button: the tick writes the time
    // the song stands at.
    for (int step = 0; step < 50; ++step) {
      clock->Advance(20ms);
      PumpUntilIdle();
    }
    ASSERT_TRUE(app.PumpUntil([&] { return Melodeck::AppState::Player()->CurrentTime() >= 1.0; }, 30s));
    app.Ui().Tap(*player->TransportBar()->ViewForItem(*player->PauseButton()));
    app.Ui().Settle();
    EXPECT_DOUBLE_EQ(Melodeck::AppState::Player()->CurrentTime(), 1.0);
    clock->Advance(500ms);
    app.Ui().Settle();
    EXPECT_TRUE(MatchesPicture(app, "player"));
    // The player's art (320 points) at 640 pixels.
    EXPECT_EQ(ArtSizesAsked(service), (std::set<int>{150, 640}));
    EXPECT_EQ(player->ArtView()->Image()->CGImage()->Width(), 640);
  }
  ExpectSecretsInPlace(root.Path(), service.Password(), logs.Lines());
}

}  // namespace
}  // namespace MelodeckTest
