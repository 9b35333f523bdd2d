// The media controls on a private session bus, as the desktop's own clients
// see them: playerctl finds the player and reads the record, its commands
// arrive as remote-control events on the main thread, the volume moves the
// volume view and back, a change of state or record (not of position) is
// signalled, Quit stops the main queue and Raise raises the window; with the
// name taken, the player takes one of its own (.instance<pid>).

#include <gtest/gtest.h>
#include <gio/gio.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/AudioToolbox/AudioOutput.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Foundation/SessionBus.h"
#include "Platform/MediaPlayer/MPNowPlayingInfoCenter.h"
#include "Platform/MediaPlayer/MPVolumeView.h"
#include "Platform/MediaPlayer/MprisPlayer.h"
#include "Platform/MediaPlayer/MprisTrackId.h"
#include "Platform/UIKit/Backends/Presenter.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIEvent.h"
#include "tests/support/BusSignalMonitor.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/MainQueue.h"
#include "tests/support/TempAppRoot.h"

namespace MediaPlayer {
namespace {

using MelodeckTest::RunCommand;
using MelodeckTest::RunPumping;

// Keeps the remote-control events it is sent.
class RecordingApplication : public UIKit::UIApplication {
 public:
  // Records only remote-control events, as their subtype numbers, so the command test can compare
  // the exact sequence.
  void SendEvent(const UIKit::UIEvent& event) override {
    if (event.Type() == UIKit::UIEventType::RemoteControl) Received.push_back(static_cast<int>(event.Subtype()));
  }
  std::vector<int> Received;
};

class CountingPresenter final : public UIKit::Backends::Presenter {
 public:
  // Counts Raise calls and renders nothing; RenderToPng reports failure.
  std::string_view Name() const noexcept override { return "counting"; }
  bool RenderToPng(const std::filesystem::path&) override { return false; }
  void Raise() override { ++Raised; }
  int Raised = 0;
};

class MprisPlayerTest : public MelodeckTest::MainQueueFixture {
 protected:
  // The application is registered and launched under its class name so that its SendEvent sees the
  // player's commands. The flush after Start lets the bus finish the player's queued work before a
  // test asks playerctl for it.
  MprisPlayerTest() {
    UIKit::UIApplication::RegisterClass<RecordingApplication>("RecordingApplication");
    application_ = std::static_pointer_cast<RecordingApplication>(UIKit::UIApplication::Launch("RecordingApplication", ""));
    MprisPlayer::Shared().Start();
    Foundation::SessionBus::Shared().Flush();
  }
  // Stops the player first, then resets the shared record, state, gain and application, so the
  // next test starts from a stopped player at full volume.
  ~MprisPlayerTest() override {
    MprisPlayer::Shared().Stop();
    Foundation::SessionBus::Shared().Flush();
    MPNowPlayingInfoCenter::DefaultCenter().SetNowPlayingInfo(std::nullopt);
    MPNowPlayingInfoCenter::DefaultCenter().SetPlaybackState(MPNowPlayingPlaybackState::Unknown);
    AudioToolbox::AudioOutput::Shared().SetGain(1);
    UIKit::UIApplication::ResetShared();
  }

  static std::string PlayerCtl(const std::string& arguments) {
    // Addresses the player by name and folds stderr into the output, so a playerctl error shows up
    // in the failed comparison.
    return RunPumping("playerctl -p melodeck " + arguments + " 2>&1").Output;
  }

  std::shared_ptr<RecordingApplication> application_;
};

TEST_F(MprisPlayerTest, PlayerctlFindsThePlayerAndReadsTheRecord) {
  // Before any record is set, the player is listed and reports Stopped.
  EXPECT_EQ(RunCommand("playerctl -l").Output, "melodeck\n");
  EXPECT_EQ(PlayerCtl("status"), "Stopped\n");
  MelodeckTest::TempAppRoot root;
  const std::filesystem::path art = root.Path() / "album art" / "cover.png";
  std::filesystem::create_directories(art.parent_path());
  // The file only needs to exist; art that is missing is left out, as the end of this test shows.
  std::ofstream(art) << "png";

  auto& center = MPNowPlayingInfoCenter::DefaultCenter();
  MPNowPlayingInfo info;
  info.Title = "Abendlied";
  info.Artist = "Die Amseln";
  info.AlbumTitle = "Dämmerung";
  info.PlaybackDuration = 200;
  info.ElapsedPlaybackTime = 12;
  info.ExternalContentIdentifier = "songs/1.mp3 ü";
  info.Artwork = std::make_shared<MPMediaItemArtwork>(nullptr, art);
  center.SetNowPlayingInfo(info);
  center.SetPlaybackState(MPNowPlayingPlaybackState::Playing);

  EXPECT_EQ(PlayerCtl("status"), "Playing\n");
  // The duration of 200 seconds is given in microseconds, 200000000. In the track id, the slash,
  // dot and space and each byte of ü are written as an underscore followed by two hex digits.
  EXPECT_EQ(PlayerCtl("metadata --format '{{title}}|{{artist}}|{{album}}|{{mpris:length}}|{{mpris:trackid}}'"),
            "Abendlied|Die Amseln|Dämmerung|200000000|'/org/melodeck/track/songs_2F1_2Emp3_20_C3_BC'\n");
  // g_filename_to_uri gives the expected file URI, with the space in album art escaped.
  gchar* uri = g_filename_to_uri(art.c_str(), nullptr, nullptr);
  EXPECT_EQ(PlayerCtl("metadata mpris:artUrl"), std::string(uri) + "\n") << "the art file by its address, escaped";
  g_free(uri);
  center.SetPlaybackState(MPNowPlayingPlaybackState::Paused);  // playerctl counts on while playing
  EXPECT_EQ(PlayerCtl("position"), "12.000000\n");

  // Art not yet on disk is left out.
  info.Artwork = std::make_shared<MPMediaItemArtwork>(nullptr, root.Path() / "missing.png");
  center.SetNowPlayingInfo(info);
  // The record names a file that does not exist, so its metadata carries no artUrl at all.
  EXPECT_EQ(PlayerCtl("metadata").find("artUrl"), std::string::npos);
}

TEST_F(MprisPlayerTest, CommandsArriveAsTheHeadsetsRemoteEventsOnTheMainThread) {
  // Each command prints nothing on success; its event arrives later on the main thread.
  for (const char* command : {"play", "pause", "play-pause", "next", "previous", "stop"}) {
    EXPECT_EQ(PlayerCtl(command), "") << command;
  }
  // Seeking is not offered: nothing arrives for it.
  PlayerCtl("position 30");
  // Waiting for six events and then for an idle queue gives any event from the position command
  // time to arrive, so the exact list proves none did.
  MelodeckTest::PumpUntil([&] { return application_->Received.size() >= 6; });
  MelodeckTest::PumpUntilIdle();
  using UIKit::UIEventSubtype;
  EXPECT_EQ(application_->Received,
            (std::vector<int>{static_cast<int>(UIEventSubtype::RemoteControlPlay),
                              static_cast<int>(UIEventSubtype::RemoteControlPause),
                              static_cast<int>(UIEventSubtype::RemoteControlTogglePlayPause),
                              static_cast<int>(UIEventSubtype::RemoteControlNextTrack),
                              static_cast<int>(UIEventSubtype::RemoteControlPreviousTrack),
                              static_cast<int>(UIEventSubtype::RemoteControlStop)}));
}

TEST_F(MprisPlayerTest, VolumeAndTheVolumeViewMoveEachOther) {
  const auto viewOwner = UIKit::MakeView<MPVolumeView>(UIKit::CGRect{{0, 0}, {280, 20}});
  MPVolumeView& view = *viewOwner;
  // The volume reads as the output gain, 1 by default.
  EXPECT_EQ(PlayerCtl("volume"), "1.000000\n");
  PlayerCtl("volume 0.5");
  // The main queue is pumped until the gain reaches 0.5; by then the slider must already show it.
  ASSERT_TRUE(MelodeckTest::PumpUntil([] { return AudioToolbox::AudioOutput::Shared().Gain() == 0.5f; }));
  EXPECT_FLOAT_EQ(view.Slider()->Value(), 0.5f) << "the slider follows at once";

  // Moving the slider and firing its value-changed action sets the gain at once, and the bus then
  // reports 0.25.
  view.Slider()->SetValue(0.25f);
  view.Slider()->SendActionsForControlEvents(UIKit::UIControlEventValueChanged);
  EXPECT_FLOAT_EQ(AudioToolbox::AudioOutput::Shared().Gain(), 0.25f);
  EXPECT_EQ(PlayerCtl("volume"), "0.250000\n");
}

TEST_F(MprisPlayerTest, StateRecordAndVolumeChangesAreSignalledButNotThePosition) {
  MelodeckTest::TempAppRoot root;
  // The monitor writes the signals it sees for the player's name and path to a file under the
  // temporary root.
  MelodeckTest::BusSignalMonitor monitor(MprisPlayer::kBusName, MprisPlayer::kObjectPath, root.Path() / "monitor.txt");
  const auto monitorSays = [&](const std::string& text) { return monitor.Text().find(text) != std::string::npos; };
  // The monitor finds the name's owner after printing its header: it is
  // listening once it shows a volume change, made until it does. The
  // changes counted below come after its last echo, a volume of 1.
  float probe = 0.5f;
  // Alternating 0.5 and 0.25 makes each call differ from the last, so there is a new volume to
  // print each round.
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] {
    probe = probe == 0.5f ? 0.25f : 0.5f;
    OutputVolume::Set(probe);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // gdbus's own pace
    return monitorSays("'Volume': <");
  }));
  OutputVolume::Set(1);
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return monitorSays("'Volume': <1.0>"); }));

  auto& center = MPNowPlayingInfoCenter::DefaultCenter();
  MPNowPlayingInfo info;
  info.Title = "First";
  info.ExternalContentIdentifier = "1";
  // The first record and the playing state should give one Metadata signal with the new track id
  // and one PlaybackStatus signal.
  center.SetNowPlayingInfo(info);
  center.SetPlaybackState(MPNowPlayingPlaybackState::Playing);
  info.ElapsedPlaybackTime = 1;  // a tick: no signal
  center.SetNowPlayingInfo(info);
  center.SetPlaybackState(MPNowPlayingPlaybackState::Paused);
  // A new title and id while paused give one metadata signal that carries the new title.
  info.Title = "Second";
  info.ExternalContentIdentifier = "2";
  center.SetNowPlayingInfo(info);
  const auto viewOwner = UIKit::MakeView<MPVolumeView>();
  MPVolumeView& view = *viewOwner;
  view.Slider()->SetValue(0.75f);
  view.Slider()->SendActionsForControlEvents(UIKit::UIControlEventValueChanged);
  // Flush sends the pending work before the test waits for the monitor to print the 0.75 volume,
  // the last change made.
  Foundation::SessionBus::Shared().Flush();
  EXPECT_TRUE(MelodeckTest::PumpUntil([&] { return monitorSays("0.75"); }));
  std::vector<std::string> signals;
  for (const std::string& line : monitor.PropertiesChanged()) {
    // Each Volume 1.0 line restarts the list, so only signals after the last marker remain,
    // including any late probe echoes that came before it.
    if (line.find("'Volume': <1.0>") != std::string::npos) signals.clear();
    else signals.push_back(line);
  }
  // Five changes, in order: the first record, Playing, Paused, the second record and the slider's
  // volume; the position tick gave none.
  const std::vector<std::string> expected = {"'Metadata': <{'mpris:trackid': <objectpath '/org/melodeck/track/1'>",
                                             "'PlaybackStatus': <'Playing'>", "'PlaybackStatus': <'Paused'>",
                                             "'xesam:title': <'Second'>", "'Volume': <0.75>"};
  ASSERT_EQ(signals.size(), expected.size()) << "one signal per change, none for the position:\n"
                                             << testing::PrintToString(signals);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NE(signals[i].find(expected[i]), std::string::npos) << signals[i];
    // No signal may mention Position, even inside a metadata change.
    EXPECT_EQ(signals[i].find("Position"), std::string::npos) << signals[i];
  }
}

TEST_F(MprisPlayerTest, RaiseRaisesTheWindowAndQuitStopsTheMainQueue) {
  // The presenter lives for the whole test, so the Raise count is read while it still exists.
  CountingPresenter presenter;
  RunPumping("gdbus call --session --dest org.mpris.MediaPlayer2.melodeck --object-path /org/mpris/MediaPlayer2 "
             "--method org.mpris.MediaPlayer2.Raise");
  EXPECT_TRUE(MelodeckTest::PumpUntil([&] { return presenter.Raised == 1; }));
  // Raise alone must leave the main run loop running; only Quit stops it.
  EXPECT_FALSE(Foundation::NSRunLoop::Main().IsStopped());
  RunPumping("gdbus call --session --dest org.mpris.MediaPlayer2.melodeck --object-path /org/mpris/MediaPlayer2 "
             "--method org.mpris.MediaPlayer2.Quit");
  EXPECT_TRUE(MelodeckTest::PumpUntil([] { return Foundation::NSRunLoop::Main().IsStopped(); }));
}

TEST_F(MprisPlayerTest, TheBusThreadCarriesItsName) {
  std::string name;
  // Post runs the function on the bus thread with its connection, so the name read there is that
  // thread's, within the 16-byte limit.
  Foundation::SessionBus::Shared().Post([&](GDBusConnection&) {
    char buffer[16] = {};
    pthread_getname_np(pthread_self(), buffer, sizeof buffer);
    name = buffer;
  });
  Foundation::SessionBus::Shared().Flush();  // the work has run: its write is seen
  EXPECT_EQ(name, "bus");
}

TEST_F(MprisPlayerTest, ASecondInstanceTakesANameOfItsOwn) {
  // Stopping the player first leaves the name free for the other connection to request.
  MprisPlayer::Shared().Stop();
  Foundation::SessionBus::Shared().Flush();
  // Another player holds the name.
  GDBusConnection* other = g_dbus_connection_new_for_address_sync(
      g_getenv("DBUS_SESSION_BUS_ADDRESS"),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  // The other connection is a separate client of the same session bus, found through
  // DBUS_SESSION_BUS_ADDRESS.
  ASSERT_TRUE(other);
  // Requests the player's bus name on the other connection, so the restarted player finds it held.
  GVariant* reply = g_dbus_connection_call_sync(other, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "RequestName",
                                                g_variant_new("(su)", MprisPlayer::kBusName, 4u), nullptr,
                                                G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  ASSERT_TRUE(reply);
  g_variant_unref(reply);

  // The restarted player must fall back to a name ending in instance and this process's id, which
  // playerctl lists and reports Stopped for.
  MprisPlayer::Shared().Start();
  Foundation::SessionBus::Shared().Flush();
  const std::string instance = "melodeck.instance" + std::to_string(getpid());
  EXPECT_NE(RunCommand("playerctl -l").Output.find(instance + "\n"), std::string::npos);
  EXPECT_EQ(RunPumping("playerctl -p " + instance + " status 2>&1").Output, "Stopped\n");
  // Closing and releasing the other connection frees the name for later tests.
  g_dbus_connection_close_sync(other, nullptr, nullptr);
  g_object_unref(other);
}

TEST(MprisTrackIdTest, EveryIdGivesAValidPathOfItsOwn) {
  // The ids cover empty text, underscores, text that already looks escaped, slashes, dots,
  // non-ASCII bytes, a NUL and spaces; each must still give a distinct, valid object path.
  const std::vector<std::string> ids = {"", "_", "_5F", "plain42", "a/b", "a.b", "a_2Fb", "../..", "ü", "\xff\x00z",
                                        std::string(1, '\0'), "mit Leerzeichen", "a-b", "/"};
  std::vector<std::string> paths;
  for (const std::string& id : ids) {
    const std::string path = MprisTrackId(id);
    EXPECT_TRUE(g_variant_is_object_path(path.c_str())) << path;
    // Escaping the underscore itself keeps _ and _5F apart: the first becomes _5F and the second
    // _5F5F, so plain text cannot mimic an escape.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), path), 0) << "two ids share " << path;
    paths.push_back(path);
  }
  // Slash, dot and underscore become _2F, _2E and _5F under the fixed track prefix.
  EXPECT_EQ(MprisTrackId("a/b.c_d"), "/org/melodeck/track/a_2Fb_2Ec_5Fd");
}

}  // namespace
}  // namespace MediaPlayer
