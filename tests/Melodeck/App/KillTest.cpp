// Killed during the first import: melodeck (the real program) with a stored
// account against a 20,000-song library whose pages come slowly is sent
// SIGKILL once the database holds a given number of songs, at moments spread
// over the import (most land inside an open batch). Started again (in this
// process, the service stalling so no reply can change the lists), the
// database passes integrity_check and the songs tab lists exactly the
// committed songs; with the stall removed the refresh completes to 20,000
// distinct songs; the settings still hold the account; and no secret is
// anywhere but in its own file, over both runs (write-ahead log included).

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <set>
#include <thread>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Service/MusicService.h"
#include "tests/Melodeck/App/ChildProcess.h"
#include "tests/Melodeck/App/EndToEndApp.h"
#include "tests/Melodeck/App/StoredState.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MusicServiceFixture.h"
#include "tests/support/SecretsScan.h"
#include "tests/support/TempAppRoot.h"

namespace MelodeckTest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::size_t kLibrarySongs = 20000;

void KillOnceTheDatabaseHolds(std::size_t songs) {
  auto options = MusicServiceOptions::Demo(kLibrarySongs);
  options.Faults = {"slow:on=page,rate=300000"};
  MusicServiceFixture service(options);
  TempAppRoot root;
  Melodeck::AppSettings::SetPassword(service.Password());
  Melodeck::AppSettings::SetUserName(service.Account());

  ChildProcess app({MELODECK_BINARY, "--service", service.BaseUrl()},
                   {{"MELODECK_AUDIO", "null"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
                   root.Path().string() + "-melodeck.log");
  // The program's own pace; nothing here is timed.
  const auto giveUp = std::chrono::steady_clock::now() + 300s;
  while (StoredState::Read(root.Path()).SongIds.size() < songs && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(20ms);
  }
  app.Signal(SIGKILL);
  ASSERT_EQ(app.Wait(), 128 + SIGKILL);
  const StoredState killed = StoredState::Read(root.Path());
  ASSERT_GE(killed.SongIds.size(), songs) << app.LogText();
  ASSERT_LT(killed.SongIds.size(), kLibrarySongs) << "killed during the import";
  ExpectSecretsInPlace(root.Path(), service.Password(), app.LogLines());

  service.ClearFaults();
  const int stall = service.AddFault("stall");
  LogCapture logs;
  {
    EndToEndApp again(root.Path(), service.BaseUrl());
    ASSERT_TRUE(again.ShowTab(EndToEndApp::Tab::Songs));
    EXPECT_EQ(DatabaseIntegrity(root.Path()), "ok");
    EXPECT_EQ(RowCount(*again.Songs().TableView()), static_cast<int>(killed.SongIds.size()));
    std::vector<std::string> listed;
    for (const auto& song : Melodeck::AppState::AllSongs()) listed.push_back(song->Id);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, killed.SongIds);

    service.RemoveFault(stall);
    ASSERT_TRUE(again.PumpUntil(
        [&] { return RowCount(*again.Songs().TableView()) == static_cast<int>(kLibrarySongs) && ClientIdle(); },
        600s));
  }
  const StoredState completed = StoredState::Read(root.Path());
  EXPECT_EQ(std::set<std::string>(completed.SongIds.begin(), completed.SongIds.end()).size(), kLibrarySongs);
  EXPECT_EQ(completed.Settings.value(std::string(Melodeck::AppSettings::Keys::UserName), ""), service.Account());
  ExpectSecretsInPlace(root.Path(), service.Password(), logs.Lines());
}

TEST(KillTest, EarlyInTheFirstImport) { KillOnceTheDatabaseHolds(1500); }
TEST(KillTest, HalfwayThroughTheFirstImport) { KillOnceTheDatabaseHolds(9000); }
TEST(KillTest, LateInTheFirstImport) { KillOnceTheDatabaseHolds(16500); }

}  // namespace
}  // namespace MelodeckTest
