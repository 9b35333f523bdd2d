// The start-up in order over plain screens, the now-playing tick's table,
// the audio interruptions, the remote-control events and plain keys, and the
// trip to the background.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Melodeck/App/AppTexts.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Core/Service/MusicService.h"
#include "Melodeck/Screens/TextFieldChallengePrompt.h"
#include "Melodeck/Screens/iPhoneBaseViewController.h"
#include "Platform/AudioToolbox/AudioSession.h"
#include "Platform/MediaPlayer/MPNowPlayingInfoCenter.h"
#include "Platform/UIKit/UIPointerInput.h"
#include "Platform/UIKit/UITextField.h"
#include "QuorvelsLib/RatingPrompt.h"
#include "tests/Melodeck/App/AppFixture.h"
#include "tests/support/UIKitDriver.h"

namespace MelodeckTest {
namespace {

using namespace std::chrono_literals;
namespace AppState = Melodeck::AppState;
using Melodeck::LaunchStep;
using Melodeck::StreamingPlayer;

// A fixture that launches the app over the plain screens and fake players, then drives the
// half-second now-playing timer by hand through a manual clock.
class AppDelegateTest : public AppFixture {
 protected:
  // One tick of the half-second timer.
  void Tick() {
    // Moving the manual clock by exactly one timer period makes the timer due once; PumpUntilIdle
    // then runs its callback and anything it queues on the main queue.
    clock->Advance(500ms);
    PumpUntilIdle();
  }
  const UIKit::UILabel& Elapsed() const { return *screens.Player->ElapsedLabel(); }
  const UIKit::UILabel& Remaining() const { return *screens.Player->RemainingLabel(); }

  // Time moves only when a test advances it here, so the tick results do not depend on how fast
  // the machine is.
  ScopedManualClock clock;
};

TEST_F(AppDelegateTest, LaunchRunsEveryStepOnceInOrder) {
  std::vector<LaunchStep> steps;
  // Each step's side effects are checked at the moment that step reports, not only after the
  // launch ends; this is how the test proves, for example, that the window is not yet key when the
  // root controller is made.
  options.StepDone = [&](LaunchStep step) {
    steps.push_back(step);
    UIKit::UIWindow* key = UIKit::UIWindow::KeyWindow();
    switch (step) {
      case LaunchStep::StateInitialised: EXPECT_TRUE(AppState::IsInitialised()); break;
      case LaunchStep::DownloadQueueInstalled: EXPECT_TRUE(AppState::Downloads()); break;
      case LaunchStep::ProgressDisplayInstalled: EXPECT_TRUE(AppState::Progress()); break;
      case LaunchStep::ChallengePromptInstalled:
        EXPECT_TRUE(std::dynamic_pointer_cast<Melodeck::TextFieldChallengePrompt>(Melodeck::MusicService::GetChallengePrompt()));
        break;
      case LaunchStep::AudioSessionInitialised: EXPECT_TRUE(session.IsInitialized()); break;
      case LaunchStep::RootControllerMade:
        EXPECT_TRUE(AppState::RootController());
        // The window exists by now, but it must not become key before its root controller is in
        // place.
        EXPECT_EQ(key, nullptr);
        EXPECT_FALSE(screens.Playlists->IsAppearingOrVisible());
        break;
      case LaunchStep::WindowKeyAndVisible:
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key, Delegate().Window());
        EXPECT_TRUE(screens.Playlists->IsAppearingOrVisible());
        // The timer is started only after the window is shown, so it never fires at a screen that
        // is not there yet.
        EXPECT_FALSE(Delegate().Timer());
        break;
      case LaunchStep::TimerStarted: EXPECT_TRUE(Delegate().Timer()->IsValid()); break;
      case LaunchStep::CategorySet:
        EXPECT_EQ(session.Category(), AudioToolbox::AudioSessionCategories::MediaPlayback);
        // The category must be set while the session is still inactive; activation is a separate,
        // later step.
        EXPECT_FALSE(session.IsActive());
        break;
      case LaunchStep::SessionActivated: EXPECT_TRUE(session.IsActive()); break;
      case LaunchStep::RatingPromptRegistered:
        EXPECT_EQ(QuorvelsLib::RatingPrompt::UsesBeforePrompt, 10);
        EXPECT_EQ(QuorvelsLib::RatingPrompt::DaysBeforePrompt, 0);
        break;
      // Steps with nothing to check at their moment are recorded only.
      default: break;
    }
  };
  Launch();
  // These 17 steps are compared as a whole vector, so a missing, repeated or reordered step fails
  // the test.
  const std::vector<LaunchStep> expected = {
      LaunchStep::StateInitialised,
      LaunchStep::DownloadQueueInstalled,  LaunchStep::RatingUseInstalled,
      LaunchStep::ProgressDisplayInstalled, LaunchStep::ChallengePromptInstalled,
      LaunchStep::AudioSessionInitialised,
      LaunchStep::WindowMade,              LaunchStep::RootControllerMade,
      LaunchStep::WindowKeyAndVisible,     LaunchStep::DatabaseOpened,
      LaunchStep::TimerStarted,
      LaunchStep::RouteListenerAdded,      LaunchStep::InterruptionBeginAttached,
      LaunchStep::CategorySet,             LaunchStep::SessionActivated,
      LaunchStep::InterruptionEndAttached, LaunchStep::RatingPromptRegistered,
  };
  EXPECT_EQ(steps, expected);
  // The screen factory is used once, so the launch builds a single set of screens.
  EXPECT_EQ(screens.Made, 1);
  EXPECT_EQ(AppState::RootController(), Delegate().RootController());
  // The first navigation stack of the root controller starts at the playlists screen.
  EXPECT_EQ(Delegate().RootController()->NavigationControllers()[0]->ViewControllers().front(), screens.Playlists);
  EXPECT_TRUE(UIKit::UIAlertView::ShownAlerts().empty());
  // The launch made the idle player and the tick runs on the main queue's clock.
  EXPECT_TRUE(AppState::Player());
  // One tick with the idle player shows a zero elapsed time rather than no text.
  Tick();
  EXPECT_EQ(Elapsed().Text(), Melodeck::AppTexts::ZeroTime);
}

// One row of the tick table: the song's listed length in ms (0 or negative means unknown), the
// player's position in seconds, its state, whether its input has played out, and whether the tick
// should call "next".
struct TickCase {
  std::int32_t DurationMs;
  double Time;
  int State;
  bool PlayedOut;
  bool Next;
};

// "next" is called only while playing, and only when the rounded position is past the whole-second
// length or the input has played out; a paused player never moves on.
TEST_F(AppDelegateTest, TickMovesOnOnlyWhilePlayingPastTheWholeSecondLengthOrAtTheEndOfInput) {
  Launch();
  const TickCase cases[] = {
      {200'500, 200.5, StreamingPlayer::Playing, false, false},   // rounds to 200 (half to even)
      {200'500, 200.51, StreamingPlayer::Playing, false, true},   // rounds to 201
      {0, 0.51, StreamingPlayer::Playing, false, false},          // unknown length
      {0, 3.0, StreamingPlayer::Playing, true, true},             // unknown length, played out
      {-5, 3.0, StreamingPlayer::Playing, false, false},          // negative: unknown too
      {200'500, 250, StreamingPlayer::Paused, false, false},      // paused past its end
      {200'500, 250, StreamingPlayer::Paused, true, false},
      {215'000, 5, StreamingPlayer::Playing, true, true},         // the audio is shorter than listed
  };
  for (const TickCase& row : cases) {
    SCOPED_TRACE(testing::Message() << row.DurationMs << " ms at " << row.Time << " s");
    // The recording is cleared for each row, so a "next" from an earlier row cannot satisfy this
    // one.
    controls.clear();
    AppState::SetCurrentSong(MakeSong("s1", row.DurationMs));
    // playedOut is set on the fake that has just been installed, so it applies to this row only.
    InstallPlayer(row.State, row.Time)->playedOut = row.PlayedOut;
    Tick();
    EXPECT_EQ(controls, row.Next ? std::vector<std::string>{"next"} : std::vector<std::string>{});
  }
}

TEST_F(AppDelegateTest, TickWritesTheTimesAndTheLockScreensElapsedTime) {
  Launch();
  AppState::SetCurrentSong(MakeSong("s1", 200'500));
  InstallPlayer(StreamingPlayer::Playing, 62.4)->progress = 0.31f;
  Tick();
  // 62.4 s shows as 1:02; the remaining time is 200 − 62 = 138 s, which shows as -2:18.
  EXPECT_EQ(Elapsed().Text(), "1:02");
  EXPECT_EQ(Remaining().Text(), "-2:18");
  EXPECT_FLOAT_EQ(screens.Player->Slider()->Value(), 0.31f);
  const auto info = MediaPlayer::MPNowPlayingInfoCenter::DefaultCenter().NowPlayingInfo();
  ASSERT_TRUE(info);
  // The lock screen gets whole seconds: 62 from 62.4, and 200 as the duration of 200'500 ms.
  EXPECT_EQ(info->ElapsedPlaybackTime, 62);
  EXPECT_EQ(info->PlaybackDuration, 200);

  // Past the end the remaining time shows its magnitude.
  InstallPlayer(StreamingPlayer::Paused, 203);
  Tick();
  EXPECT_EQ(Remaining().Text(), "-0:03");

  // Without a length there is no time left to show.
  for (const std::int32_t unknown : {0, -5}) {
    // Both a zero and a negative length count as unknown, and the remaining label then shows
    // dashes.
    AppState::SetCurrentSong(MakeSong("s2", unknown));
    InstallPlayer(StreamingPlayer::Playing, 5);
    Tick();
    EXPECT_EQ(Elapsed().Text(), "0:05");
    EXPECT_EQ(Remaining().Text(), "--:--") << unknown;
  }
}

TEST_F(AppDelegateTest, IdleTickShowsZeroTextsAndLeavesTheLockScreenAlone) {
  Launch();
  // The marker is written before the ticks; if the idle ticks leave it untouched, that proves they
  // never write the now-playing info.
  MediaPlayer::MPNowPlayingInfo marker;
  marker.Title = "left alone";
  MediaPlayer::MPNowPlayingInfoCenter::DefaultCenter().SetNowPlayingInfo(marker);
  AppState::SetCurrentSong(MakeSong("s1", 200'500));
  // Stopped; no player; and playing with no current song (read as stopped).
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    if (round == 0) InstallPlayer(StreamingPlayer::Stopped, 12);
    if (round == 1) AppState::SetPlayer(nullptr);
    if (round == 2) {
      InstallPlayer(StreamingPlayer::Playing, 300);
      AppState::SetCurrentSong(nullptr);
    }
    Tick();
    EXPECT_EQ(Elapsed().Text(), "0:00");
    EXPECT_EQ(Remaining().Text(), "0:00");
    EXPECT_FLOAT_EQ(screens.Player->Slider()->Value(), 0);
    EXPECT_TRUE(controls.empty());
    const auto info = MediaPlayer::MPNowPlayingInfoCenter::DefaultCenter().NowPlayingInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Title, "left alone");
    EXPECT_FALSE(info->ElapsedPlaybackTime);
  }
}

TEST_F(AppDelegateTest, InterruptionPausesOnlyAPlayingPlayerAndResumesOnlyIt) {
  Launch();
  // Before any song: the idle player stays stopped and the ticks carry on.
  session.BeginInterruption();
  PumpUntilIdle();
  session.EndInterruption();
  Tick();
  EXPECT_EQ(AppState::Player()->State(), StreamingPlayer::Stopped);
  EXPECT_EQ(Elapsed().Text(), "0:00");

  AppState::SetCurrentSong(MakeSong("s1"));
  const auto playing = InstallPlayer(StreamingPlayer::Playing, 10);
  session.BeginInterruption();
  PumpUntilIdle();
  EXPECT_EQ(playing->state, StreamingPlayer::Paused);
  // The delegate records that the player was playing; the end of the interruption resumes only
  // when this is set.
  EXPECT_TRUE(Delegate().WasPlaying());
  session.EndInterruption();
  PumpUntilIdle();
  EXPECT_EQ(playing->state, StreamingPlayer::Playing);

  const auto paused = InstallPlayer(StreamingPlayer::Paused, 10);
  session.BeginInterruption();
  PumpUntilIdle();
  // A player already paused when the interruption begins is not marked, so the end of the
  // interruption leaves it paused.
  EXPECT_FALSE(Delegate().WasPlaying());
  session.EndInterruption();
  PumpUntilIdle();
  EXPECT_EQ(paused->state, StreamingPlayer::Paused);
}

TEST_F(AppDelegateTest, RemoteControlEventsBecomePlayControl) {
  Launch();
  using S = UIKit::UIEventSubtype;
  // Play, Pause and TogglePlayPause all map to the same toggle; Stop and the four seeking events
  // make no call.
  const std::pair<S, std::vector<std::string>> table[] = {
      {S::RemoteControlPlay, {"playpause"}},
      {S::RemoteControlPause, {"playpause"}},
      {S::RemoteControlStop, {}},
      {S::RemoteControlTogglePlayPause, {"playpause"}},
      {S::RemoteControlNextTrack, {"next"}},
      {S::RemoteControlPreviousTrack, {"previous"}},
      {S::RemoteControlBeginSeekingBackward, {}},
      {S::RemoteControlEndSeekingBackward, {}},
      {S::RemoteControlBeginSeekingForward, {}},
      {S::RemoteControlEndSeekingForward, {}},
      {static_cast<S>(110), {}},
  };
  for (const auto& [subtype, expected] : table) {
    SCOPED_TRACE(static_cast<int>(subtype));
    controls.clear();
    application->SendRemoteControlEvent(subtype);
    EXPECT_EQ(controls, expected);
  }

  // A touch goes on to the platform: the tapped tab is selected.
  controls.clear();
  UIKitDriver ui;
  // x = 64 × 2 + 32 = 160, halfway across the third 64-point column, so the tap should select tab
  // index 2; the touch must reach the platform and not be taken as play control.
  ui.TapAt({64 * 2 + 32, 480 - 20});
  EXPECT_EQ(Melodeck::iPhoneBaseViewController::TabBar()->SelectedIndex(), 2);
  EXPECT_TRUE(controls.empty());
}

TEST_F(AppDelegateTest, PlainKeysArePlayControlOnlyWhileNobodyTypes) {
  Launch();
  using K = UIKit::UIKeyboardInput::PlainKey;
  // PressPlainKey returns true when the app took the key: Space, Right and Left become play/pause,
  // next and previous.
  EXPECT_TRUE(UIKit::UIKeyboardInput::PressPlainKey(K::Space));
  EXPECT_TRUE(UIKit::UIKeyboardInput::PressPlainKey(K::Right));
  EXPECT_TRUE(UIKit::UIKeyboardInput::PressPlainKey(K::Left));
  EXPECT_EQ(controls, (std::vector<std::string>{"playpause", "next", "previous"}));

  controls.clear();
  auto field = UIKit::MakeView<UIKit::UITextField>(UIKit::CGRect(10, 100, 200, 30));
  Delegate().Window()->AddSubview(field);
  UIKitDriver ui;
  // Tapping the field makes it the first responder, so the keyboard counts as typing from here on.
  ui.Tap(*field);
  ASSERT_TRUE(UIKit::UIKeyboardInput::Typing());
  // While someone types, the keys are refused as play control (false) and left to the field.
  EXPECT_FALSE(UIKit::UIKeyboardInput::PressPlainKey(K::Space));
  EXPECT_FALSE(UIKit::UIKeyboardInput::PressPlainKey(K::Right));
  // The space inside "a b" reaches the field as text rather than toggling playback.
  EXPECT_TRUE(ui.Type("a b"));
  EXPECT_EQ(field->Text(), "a b");
  EXPECT_TRUE(controls.empty());
}

TEST_F(AppDelegateTest, EnteringTheBackgroundWritesTheSettings) {
  Launch();
  auto& defaults = Foundation::NSUserDefaults::StandardUserDefaults();
  // A probe key is written before going to the background; finding it in the file proves the
  // settings were written out on that transition.
  defaults.SetString("BackgroundProbe", "written");
  application->EnterBackground();
  std::ifstream file(defaults.FilePath());
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("BackgroundProbe"), std::string::npos);
  EXPECT_TRUE(application->InBackground());
  application->EnterForeground();
  EXPECT_FALSE(application->InBackground());
}

}  // namespace
}  // namespace MelodeckTest
