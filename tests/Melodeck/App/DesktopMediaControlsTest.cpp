// The program on a desktop session bus, driven by the desktop's own clients:
// after a tap on a song playerctl lists the player and reads the song's
// title, artist, album, length and art file; play-pause, next and previous
// do what the headset's buttons do (on the player and the play queue), stop
// does nothing, a volume sets the output gain, and gdbus monitor sees the
// pause and the song change signalled; the program itself, asked to
// quit over the bus, stops as it does on SIGTERM; and with a keyring on the
// bus the password left in the file by a start without one moves into the
// keyring at the next start, whose sign-in uses it, and shows in the clear
// in no log line, file or bus message.

#include <gtest/gtest.h>
#include <gio/gio.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "Melodeck/App/AppDelegate.h"
#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Playback/PlayQueue.h"
#include "Melodeck/Playback/StreamingPlayer.h"
#include "Platform/AudioToolbox/AudioOutput.h"
#include "Platform/MediaPlayer/OutputVolume.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableViewCell.h"
#include "tests/Melodeck/App/ChildProcess.h"
#include "tests/Melodeck/App/EndToEndApp.h"
#include "tests/Melodeck/App/RoadLibrary.h"
#include "tests/support/BusSignalMonitor.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainQueue.h"
#include "tests/support/SecretsScan.h"
#include "tests/support/TempAppRoot.h"
#include "tests/support/TestKeyring.h"

namespace MelodeckTest {
namespace {

using namespace std::chrono_literals;

std::string PlayerCtl(const std::string& arguments) {
  return RunPumping("playerctl -p melodeck " + arguments + " 2>&1").Output;
}

std::string CurrentId() {
  const auto song = Melodeck::AppState::CurrentSong();
  return song ? song->Id : "";
}

int PlayerState() {
  const auto player = Melodeck::AppState::Player();
  return player ? player->State() : -1;
}

TEST(DesktopMediaControlsTest, PlayerctlReadsTheSongAndDrivesThePlayerAsTheHeadsetDoes) {
  ScopedManualClock clock;
  SinkStopper stopper;
  MusicServiceFixture service(RoadService());
  TempAppRoot root;
  setenv("MELODECK_AUDIO", ("wav:" + (root.Path() / "played.wav").string()).c_str(), 1);
  Melodeck::AppSettings::SetPassword(service.Password());
  Melodeck::AppSettings::SetUserName(service.Account());
  const nlohmann::json library = service.Library();
  EndToEndApp app(root.Path(), service.BaseUrl());
  EXPECT_EQ(RunPumping("playerctl -l").Output, "melodeck\n");
  ASSERT_TRUE(app.ShowTab(EndToEndApp::Tab::Songs));
  auto& table = *app.Songs().TableView();
  ASSERT_TRUE(app.PumpUntil([&] { return RowCount(table) == static_cast<int>(kRoadSongs); }));
  // A song with art (the road's every third, its number last in its title)
  // that has a song after it.
  const auto rows = table.VisibleCells();
  std::shared_ptr<UIKit::UITableViewCell> withArt;
  for (std::size_t i = 0; i + 1 < rows.size() && !withArt; ++i) {
    const std::string title = rows[i]->TextLabel()->Text();
    if (std::stoi(title.substr(title.rfind(' ') + 1)) % 3 == 0) withArt = rows[i];
  }
  ASSERT_TRUE(withArt);
  app.Ui().Tap(*withArt);
  app.Ui().Settle();
  const auto first = Melodeck::AppState::CurrentSong();
  ASSERT_TRUE(first);
  ASSERT_TRUE(app.PumpUntil([] { return PlayerState() == Melodeck::StreamingPlayer::Playing; }, 60s));

  // The record the player screen wrote, art once its file is on disk, and
  // the length from the half-second tick.
  ASSERT_TRUE(app.PumpUntil([&] {
    clock->Advance(Melodeck::AppDelegate::kTickInterval);
    const std::string metadata = PlayerCtl("metadata");
    return metadata.find("mpris:artUrl") != std::string::npos && metadata.find("mpris:length") != std::string::npos;
  }, 60s));
  EXPECT_EQ(PlayerCtl("metadata --format '{{title}}|{{artist}}|{{album}}|{{mpris:length}}'"),
            first->Title + "|" + first->ArtistName.ToString() + "|" + first->AlbumName.ToString() + "|" +
                std::to_string(first->DurationMs / 1000 * 1'000'000) + "\n");
  const std::string artUrl = PlayerCtl("metadata mpris:artUrl");
  ASSERT_EQ(artUrl.rfind("file://", 0), 0u) << artUrl;
  gchar* artFile = g_filename_from_uri(artUrl.substr(0, artUrl.size() - 1).c_str(), nullptr, nullptr);
  ASSERT_TRUE(artFile);
  EXPECT_GT(std::filesystem::file_size(artFile), 0u) << "a readable art file";
  g_free(artFile);

  // What gdbus monitor sees from here on; listening once it shows a volume
  // change, made until it does, the last a volume of 1.
  BusSignalMonitor monitor("org.mpris.MediaPlayer2.melodeck", "/org/mpris/MediaPlayer2", root.Path() / "signals.txt");
  float probe = 0.5f;
  ASSERT_TRUE(app.PumpUntil([&] {
    probe = probe == 0.5f ? 0.25f : 0.5f;
    MediaPlayer::OutputVolume::Set(probe);
    std::this_thread::sleep_for(20ms);  // gdbus's own pace
    return monitor.Text().find("'Volume': <") != std::string::npos;
  }));
  MediaPlayer::OutputVolume::Set(1);
  ASSERT_TRUE(app.PumpUntil([&] { return monitor.Text().find("'Volume': <1.0>") != std::string::npos; }));
  const auto signalsSince = [&] {
    std::vector<std::string> signals;
    for (const std::string& line : monitor.PropertiesChanged()) {
      if (line.find("'Volume': <1.0>") != std::string::npos) signals.clear();
      else signals.push_back(line);
    }
    return signals;
  };

  // play-pause pauses and plays on; stop does nothing.
  PlayerCtl("play-pause");
  ASSERT_TRUE(app.PumpUntil([] { return PlayerState() == Melodeck::StreamingPlayer::Paused; }));
  EXPECT_EQ(PlayerCtl("status"), "Paused\n");
  PlayerCtl("play-pause");
  ASSERT_TRUE(app.PumpUntil([] { return PlayerState() == Melodeck::StreamingPlayer::Playing; }));
  PlayerCtl("stop");
  PumpUntilIdle();
  EXPECT_EQ(PlayerState(), Melodeck::StreamingPlayer::Playing) << "stop is swallowed";
  EXPECT_EQ(CurrentId(), first->Id);

  // next and previous move along the play queue.
  const int position = Melodeck::PlayQueue::Shared().QueuePosition();
  PlayerCtl("next");
  ASSERT_TRUE(app.PumpUntil([&] { return CurrentId() != first->Id; }));
  // Signalled: the pause, the play, the next song's record.
  ASSERT_TRUE(app.PumpUntil([&] {
    const auto signals = signalsSince();
    return std::any_of(signals.begin(), signals.end(), [&](const std::string& line) {
      return line.find("'xesam:title': <'" + Melodeck::AppState::CurrentSong()->Title + "'>") != std::string::npos;
    });
  })) << testing::PrintToString(signalsSince());
  const auto signals = signalsSince();
  ASSERT_FALSE(signals.empty());
  EXPECT_NE(signals[0].find("'PlaybackStatus': <'Paused'>"), std::string::npos) << signals[0];
  EXPECT_EQ(Melodeck::PlayQueue::Shared().QueuePosition(), position + 1);
  ASSERT_TRUE(app.PumpUntil([] { return PlayerCtl("metadata title") != ""; }));
  EXPECT_EQ(PlayerCtl("metadata title"), Melodeck::AppState::CurrentSong()->Title + "\n");
  PlayerCtl("previous");
  ASSERT_TRUE(app.PumpUntil([&] { return CurrentId() == first->Id; }));
  EXPECT_EQ(Melodeck::PlayQueue::Shared().QueuePosition(), position);

  PlayerCtl("volume 0.5");
  EXPECT_TRUE(app.PumpUntil([] { return AudioToolbox::AudioOutput::Shared().Gain() == 0.5f; }));
  AudioToolbox::AudioOutput::Shared().SetGain(1);
}

TEST(DesktopMediaControlsTest, QuitOverTheBusStopsTheProgramInOrder) {
  MusicServiceFixture service(RoadService());
  TempAppRoot root;
  ChildProcess app({MELODECK_BINARY, "--service", service.BaseUrl()},
                   {{"MELODECK_HOME", root.Path().string()}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
                   root.Path() / "app.log");
  ASSERT_TRUE(app.WaitForLog("Media controls on the session bus as org.mpris.MediaPlayer2.melodeck"))
      << app.LogText();
  const CommandOutput quit = RunCommand(
      "gdbus call --session --dest org.mpris.MediaPlayer2.melodeck --object-path /org/mpris/MediaPlayer2 "
      "--method org.mpris.MediaPlayer2.Quit 2>&1");
  EXPECT_EQ(quit.Status, 0) << quit.Output;
  EXPECT_EQ(app.Wait(), 0) << app.LogText();
  EXPECT_NE(app.LogText().find("Stopped"), std::string::npos) << "the orderly stop's last line";
  EXPECT_TRUE(std::filesystem::exists(root.Path() / "melodeck-lib.db"));
  EXPECT_FALSE(std::filesystem::exists(root.Path() / "melodeck-lib.db-wal")) << "the log is checkpointed";
}

TEST(DesktopMediaControlsTest, AFilePasswordMovesIntoTheKeyringAtTheNextStartAndSignsIn) {
  MusicServiceFixture service(RoadService());
  TempAppRoot root;
  // A start without a keyring kept the password in the file.
  Melodeck::AppSettings::SetPassword(service.Password());
  Melodeck::AppSettings::SetUserName(service.Account());
  const std::filesystem::path file = root.Path() / "Private" / "credentials.json";
  const auto fileText = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), {}};
  };
  ASSERT_NE(fileText().find(service.Password()), std::string::npos);

  TestKeyring keyring(root.Path().parent_path() / (root.Path().filename().string() + "-keyring"));
  ASSERT_TRUE(TestKeyring::Answers());
  const std::filesystem::path traffic = root.Path().parent_path() / (root.Path().filename().string() + "-bus.txt");
  const std::string monitor = RunCommand("dbus-monitor --session > '" + traffic.string() + "' 2>&1 & echo $!").Output;
  const auto busSeen = [&] {
    std::ifstream seen(traffic, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(seen), {}};
  };
  // Listening once it shows its own name's coming and going.
  for (int i = 0; i < 500 && busSeen().find("NameLost") == std::string::npos; ++i) {
    std::this_thread::sleep_for(20ms);  // dbus-monitor's own pace
  }
  LogCapture logs;
  {
    EndToEndApp app(root.Path(), service.BaseUrl());
    ASSERT_TRUE(app.ShowTab(EndToEndApp::Tab::Songs));
    ASSERT_TRUE(app.PumpUntil(ClientIdle)) << "signed in with the moved password";
    ASSERT_TRUE(app.PumpUntil([&] { return RowCount(*app.Songs().TableView()) == static_cast<int>(kRoadSongs); }));
  }
  RunCommand("kill " + monitor);
  EXPECT_EQ(TestKeyring::Lookup("melodeck", "account-password"), service.Password());
  EXPECT_EQ(fileText().find(service.Password()), std::string::npos) << "the file holds none";
  EXPECT_TRUE(logs.Contains("Credential store: the stored password moved into the keyring"));
  ExpectSecretsInPlace(root.Path(), service.Password(), logs.Lines());
  const std::string bus = busSeen();
  EXPECT_NE(bus.find("org.freedesktop.Secret"), std::string::npos) << "the monitor saw the keyring's traffic";
  EXPECT_EQ(bus.find(service.Password()), std::string::npos) << "the password in the clear on the bus";
  std::filesystem::remove_all(root.Path().parent_path() / (root.Path().filename().string() + "-keyring"));
  std::filesystem::remove(traffic);
}

}  // namespace
}  // namespace MelodeckTest
