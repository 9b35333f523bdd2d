// The progress HUD around a library edit of the real client against the
// local music service: the edit's title shows while the service holds the
// reply back, and the HUD has left the window once the edit is done.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "Melodeck/App/HudProgressDisplay.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Core/Orm/LibraryDatabase.h"
#include "Melodeck/Core/Service/MusicService.h"
#include "Melodeck/Core/Service/MusicServiceTexts.h"
#include "Platform/UIKit/UIWindow.h"
#include "QuorvelsLib/LumoProgressHUD.h"
#include "tests/Melodeck/Core/LibraryFixture.h"
#include "tests/Melodeck/Core/Service/EditClient.h"
#include "tests/support/MainQueue.h"
#include "tests/support/MusicServiceFixture.h"
#include "tests/support/UIKitDriver.h"

namespace Melodeck {
namespace {

using namespace std::chrono_literals;

using MelodeckTest::EditClient;

// The service's library holds one song, s1; SetUp inserts the same id into the local database, so
// the removal has a row to act on.
constexpr const char* kLibrary = R"({"songs": [
    {"id": "s1", "title": "One", "artist": "Ann", "album": "First", "seconds": 0.2}]})";

class HudProgressDisplayTest : public MelodeckTest::LibraryFixture {
 protected:
  // The database comes first, then a key, visible window for the HUD to attach to, and only then
  // the HUD display in AppState; TearDown takes the display out before the fixture's own teardown.
  void SetUp() override {
    LibraryFixture::SetUp();
    Song song;
    song.Id = "s1";
    song.Title = "One";
    LibraryDatabase::Instance()->Insert(song);
    window_ = UIKit::MakeView<UIKit::UIWindow>();
    window_->MakeKeyAndVisible();
    AppState::SetProgressDisplay(std::make_shared<HudProgressDisplay>());
  }
  void TearDown() override {
    AppState::SetProgressDisplay(nullptr);
    LibraryFixture::TearDown();
  }

  MelodeckTest::MusicServiceFixture service_{MelodeckTest::MusicServiceOptions::Described(kLibrary)};
  MelodeckTest::ScopedMainQueue mainQueue_;
  std::shared_ptr<UIKit::UIWindow> window_;
};

TEST_F(HudProgressDisplayTest, TheEditsTitleShowsUntilTheEditIsDone) {
  // The variable is set only while the client is built and is removed right after, so later tests
  // do not see it.
  setenv("MELODECK_SERVICE_URL", service_.BaseUrl().c_str(), 1);
  auto client = std::make_shared<EditClient>();
  unsetenv("MELODECK_SERVICE_URL");
  client->SetSessionToken(service_.SignIn().SessionToken);
  // The stall holds the edit's reply back until ClearFaults below.
  service_.AddFault("stall:on=edit");

  MelodeckTest::UIKitDriver ui(window_.get());
  // The callback captures a copy of the shared pointer, so it writes into the same cell the test
  // reads; an empty optional means no reply has come yet.
  auto outcome = std::make_shared<std::optional<bool>>();
  const auto song = LibraryDatabase::Instance()->Table<Song>().First();
  client->RemoveSong(song, [outcome](bool result) { *outcome = result; });
  ui.Settle();
  const auto hud = ui.Find<QuorvelsLib::LumoProgressHUD>();
  ASSERT_TRUE(hud);
  EXPECT_EQ(hud->TitleLabel()->Text(), ServiceTexts::RemoveSongTitle);
  EXPECT_EQ(hud->Alpha(), 1);

  // Held back: the box stays up.
  MelodeckTest::PumpUntil([] { return false; }, 300ms);
  EXPECT_FALSE(outcome->has_value());
  EXPECT_EQ(hud->Superview(), window_.get());

  service_.ClearFaults();
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return outcome->has_value(); }, 20s));
  EXPECT_TRUE(outcome->value());
  // The HUD can leave the window after the outcome is known, so this waits up to 5 s for it.
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return hud->Superview() == nullptr; }, 5s));
  EXPECT_TRUE(hud->IsFinished());
  EXPECT_FALSE(ui.Find<QuorvelsLib::LumoProgressHUD>());
}

}  // namespace
}  // namespace Melodeck
