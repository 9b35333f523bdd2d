#pragma once
// The program's application delegate: the start-up, the half-second
// now-playing tick, the audio interruptions, the trip to the background and
// the orderly stop at exit.
//
// Start-up (FinishedLaunching): AppState is initialised with the player
// factory, the library database starts opening on a thread of its own, the
// download queue, the rating prompt's use counter and the progress HUD are
// installed, then the steps of LaunchStep in order. Making the window key
// and visible shows the first list screen, which goes on with loading the
// library and signing in; whatever uses the database meanwhile waits for
// the open. Right after that the launch waits for the open too: when the
// database cannot be opened, that is logged and one alert says so; the
// lists stay empty and the file is left alone.
//
// The tick (UpdateNowPlaying) writes the time texts and progress to the root
// controller and the lock screen's elapsed time and duration, and moves on
// to the next song while playing once the rounded elapsed time passes the
// song's whole-second length, or once the player has played out its whole
// input. A length of 0 or less is unknown: such a song ends only when its
// input has played out.
//
// The desktop's media controls (MediaPlayer::MprisPlayer) start once the
// tick does.
//
// Exit (WillTerminate): stops, in this order, the media controls, the tick, the signed-in
// client's requests (aborted) and refresh threads (the client is dropped),
// the download and play-queue workers, the player, the image downloads
// (aborted), the thread pool; then writes every settings store and closes
// the library database with its log checkpointed.
//
// Threads: everything here runs on the main thread. One delegate per
// process; it must outlive its timer and listeners (WillTerminate or the
// destructor ends them).

#include <functional>
#include <string>
#include <memory>

#include "Melodeck/Screens/Player/PlayControls.h"
#include "Melodeck/Core/AppStateConfiguration.h"
#include "Melodeck/Screens/Root/ScreenFactory.h"
#include "Platform/AudioToolbox/AudioSession.h"
#include "Platform/Foundation/NSTimer.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIWindow.h"

namespace Melodeck {

class FirstFrameProbe;
class OfflineManager;
class iPhoneBaseViewController;

// The launch's steps, in order; the first five are the program's own
// preparation, the rest the platform's start-up sequence.
enum class LaunchStep {
  StateInitialised,
  DownloadQueueInstalled,
  RatingUseInstalled,
  ProgressDisplayInstalled,
  ChallengePromptInstalled,
  AudioSessionInitialised,
  WindowMade,
  RootControllerMade,
  WindowKeyAndVisible,
  DatabaseOpened,  // or found unusable
  TimerStarted,
  RouteListenerAdded,
  InterruptionBeginAttached,
  CategorySet,
  SessionActivated,
  InterruptionEndAttached,
  RatingPromptRegistered,
};

struct AppDelegateOptions {
  // The app root and seeds; MakePlayer empty means the program's players
  // (AppPlayerHost::Factory()).
  AppStateConfiguration State;
  ScreenFactory Screens = ProgramScreens();
  PlayControls Controls = PlayControls::Queue();
  // Null: AudioSession::Shared().
  AudioToolbox::AudioSession* Session = nullptr;
  // Told after each launch step (tests).
  std::function<void(LaunchStep)> StepDone;
  // The start-up measurement's PNG (FirstFrameProbe); empty: off. When set,
  // the songs tab is the one shown first.
  std::string FirstFramePng;
};

class AppDelegate final : public UIKit::UIApplicationDelegate {
 public:
  static constexpr Foundation::Duration kTickInterval = std::chrono::milliseconds(500);

  explicit AppDelegate(AppDelegateOptions options = {});
  ~AppDelegate() override;
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  bool FinishedLaunching(UIKit::UIApplication& application) override;
  UIKit::UIWindow* Window() const override { return window_.get(); }
  // Writes the settings.
  void DidEnterBackground(UIKit::UIApplication& application) override;
  void WillTerminate(UIKit::UIApplication& application) override;

  const std::shared_ptr<iPhoneBaseViewController>& RootController() const noexcept { return rootController_; }
  const std::shared_ptr<Foundation::NSTimer>& Timer() const noexcept { return timer_; }
  bool WasPlaying() const noexcept { return wasPlaying_; }

  // The tick; see above.
  void UpdateNowPlaying();
  // An audio interruption began: a playing player pauses (remembered).
  void OnAudioInterrupted();
  // It ended: the player resumes when it was playing at the start.
  void OnAudioResumed();

 private:
  void Step(LaunchStep step);
  // Opens the library database; false (logged) when it cannot be opened.
  // Any thread.
  static bool OpenDatabase();
  void StartAudioSession();
  void StartFirstFrameProbe();
  void RemoveSessionListeners();

  AppDelegateOptions options_;
  AudioToolbox::AudioSession& session_;
  std::shared_ptr<UIKit::UIWindow> window_;
  std::shared_ptr<iPhoneBaseViewController> rootController_;
  std::shared_ptr<Foundation::NSTimer> timer_;
  std::shared_ptr<OfflineManager> downloads_;
  std::unique_ptr<FirstFrameProbe> firstFrame_;
  std::vector<AudioToolbox::AudioSession::ListenerId> listeners_;
  bool wasPlaying_ = false;
};

}  // namespace Melodeck
