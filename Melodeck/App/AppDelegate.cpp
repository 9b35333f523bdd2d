#include "Melodeck/App/AppDelegate.h"

#include <cmath>
#include <exception>
#include <future>
#include <string>

#include "Melodeck/App/AppTexts.h"
#include "Melodeck/App/FirstFrameProbe.h"
#include "Melodeck/App/HudProgressDisplay.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateText.h"
#include "Melodeck/Core/Model/Album.h"
#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Core/Orm/LibraryDatabase.h"
#include "Melodeck/Core/Service/MusicService.h"
#include "Melodeck/Playback/AppPlayerHost.h"
#include "Melodeck/Playback/InstallDownloadQueue.h"
#include "Melodeck/Playback/OfflineManager.h"
#include "Melodeck/Playback/PlayQueue.h"
#include "Melodeck/Playback/StreamingPlayer.h"
#include "Melodeck/Screens/AlbumArtLoader.h"
#include "Melodeck/Screens/BaseViewController.h"
#include "Melodeck/Screens/IsSystemMajorVersion.h"
#include "Melodeck/Screens/OneButtonAlert.h"
#include "Melodeck/Screens/TextFieldChallengePrompt.h"
#include "Melodeck/Screens/iPhoneBaseViewController.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/Foundation/ThreadPool.h"
#include "Platform/MediaPlayer/MPNowPlayingInfoCenter.h"
#include "Platform/MediaPlayer/MprisPlayer.h"
#include "Platform/UIKit/UIScreen.h"
#include "QuorvelsLib/RatingPrompt.h"
#include "TableDialog/RemoteImageLoader.h"

namespace Melodeck {
namespace {

using Foundation::Log;

// Publishes the elapsed time and the length (when known) to the lock screen,
// keeping what the player screen wrote there.
void PublishNowPlaying(double elapsed, std::optional<double> duration) {
  auto& center = MediaPlayer::MPNowPlayingInfoCenter::DefaultCenter();
  MediaPlayer::MPNowPlayingInfo info = center.NowPlayingInfo().value_or(MediaPlayer::MPNowPlayingInfo{});
  info.PlaybackDuration = duration;
  info.ElapsedPlaybackTime = elapsed;
  center.SetNowPlayingInfo(std::move(info));
}

}  // namespace

AppDelegate::AppDelegate(AppDelegateOptions options)
    : options_(std::move(options)),
      session_(options_.Session ? *options_.Session : AudioToolbox::AudioSession::Shared()) {}

AppDelegate::~AppDelegate() {
  if (timer_) timer_->Invalidate();
  RemoveSessionListeners();
}

void AppDelegate::Step(LaunchStep step) {
  if (options_.StepDone) options_.StepDone(step);
}

bool AppDelegate::FinishedLaunching(UIKit::UIApplication&) {
  AppStateConfiguration state = std::move(options_.State);
  if (!state.MakePlayer) state.MakePlayer = AppPlayerHost::Factory();
  AppState::Initialise(std::move(state));
  Step(LaunchStep::StateInitialised);
  // The open checks the schema and scans the song table: it runs while the
  // window and the screens are made (whatever needs the database meanwhile
  // waits for it).
  std::future<bool> databaseOpen = std::async(std::launch::async, &AppDelegate::OpenDatabase);
  downloads_ = InstallDownloadQueue();
  Step(LaunchStep::DownloadQueueInstalled);
  AppState::SetRatingUse([] { QuorvelsLib::RatingPrompt::RegisterUse(); });
  AppState::SetRemovedSongsHandler([](const SongList& songs) { PlayQueue::Shared().ForgetSongs(songs); });
  Step(LaunchStep::RatingUseInstalled);
  AppState::SetProgressDisplay(std::make_shared<HudProgressDisplay>());
  Step(LaunchStep::ProgressDisplayInstalled);
  // Before any screen can sign in: the stored-account sign-in asks too.
  MusicService::SetChallengePrompt(std::make_shared<TextFieldChallengePrompt>());
  Step(LaunchStep::ChallengePromptInstalled);
  // Before any screen asks for art: art addresses name the pixel size drawn,
  // so a double-density screen asks for art twice the size of its points.
  // The scale is taken once; the provider is read from any thread.
  const auto screenScale = static_cast<float>(UIKit::UIScreen::MainScreen().Scale());
  Album::SetScreenScaleProvider([screenScale] { return screenScale; });

  // The platform's start-up sequence.
  session_.Initialize();
  Step(LaunchStep::AudioSessionInitialised);
  window_ = UIKit::MakeView<UIKit::UIWindow>(UIKit::UIScreen::MainScreen().Bounds());
  Step(LaunchStep::WindowMade);
  rootController_ = std::make_shared<iPhoneBaseViewController>(options_.Screens);
  AppState::SetRootController(rootController_);
  if (!options_.FirstFramePng.empty()) StartFirstFrameProbe();
  Step(LaunchStep::RootControllerMade);
  window_->MakeKeyAndVisible();
  Step(LaunchStep::WindowKeyAndVisible);
  const bool opened = databaseOpen.get();
  Step(LaunchStep::DatabaseOpened);
  if (!opened) {
    ShowOneButtonAlert(AppTexts::DatabaseUnusableTitle, AppTexts::DatabaseUnusableMessage,
                       AppTexts::DatabaseUnusableButton);
  }
  timer_ = Foundation::NSTimer::ScheduledTimer(kTickInterval, true, [this] { UpdateNowPlaying(); });
  Step(LaunchStep::TimerStarted);
  // The desktop's media keys and player reach the program from here on, as
  // remote-control events.
  MediaPlayer::MprisPlayer::Shared().Start();
  StartAudioSession();
  QuorvelsLib::RatingPrompt::RegisterLaunch(AppTexts::StoreIdentifier);
  QuorvelsLib::RatingPrompt::DaysBeforePrompt = 0;
  QuorvelsLib::RatingPrompt::UsesBeforePrompt = 10;
  Step(LaunchStep::RatingPromptRegistered);
  return true;
}

void AppDelegate::StartFirstFrameProbe() {
  constexpr int kSongsTab = 2;  // the tab bar's order: playlists, artists, songs, albums, genres
  rootController_->TabBar()->SetSelectedIndex(kSongsTab);
  firstFrame_ = std::make_unique<FirstFrameProbe>(
      options_.FirstFramePng, std::dynamic_pointer_cast<BaseViewController>(rootController_->Screens().Songs));
}

bool AppDelegate::OpenDatabase() {
  try {
    LibraryDatabase::Instance();
    return true;
  } catch (const std::exception& error) {
    // Every later use fails the same way, so the caches stay empty; the
    // file itself is not touched.
    Log("Library database cannot be opened: ", error.what());
    return false;
  }
}

void AppDelegate::StartAudioSession() {
  using namespace AudioToolbox;
  listeners_.push_back(session_.AddPropertyListener(AudioSessionProperty::AudioRouteChange,
                                                    [](AudioSessionPropertyID) { Log(AppTexts::RouteChanged); }));
  Step(LaunchStep::RouteListenerAdded);
  listeners_.push_back(session_.AddInterruptionBeginListener([this] { OnAudioInterrupted(); }));
  Step(LaunchStep::InterruptionBeginAttached);
  session_.SetCategory(AudioSessionCategories::MediaPlayback);
  Step(LaunchStep::CategorySet);
  session_.SetActive(true);
  Step(LaunchStep::SessionActivated);
  listeners_.push_back(session_.AddInterruptionEndListener([this] { OnAudioResumed(); }));
  Step(LaunchStep::InterruptionEndAttached);
}

void AppDelegate::RemoveSessionListeners() {
  for (const auto id : listeners_) session_.RemoveListener(id);
  listeners_.clear();
}

void AppDelegate::UpdateNowPlaying() {
  const std::shared_ptr<StreamingPlayer> player = AppState::Player();
  const std::shared_ptr<Song> song = AppState::CurrentSong();
  if (!rootController_) return;
  // A player with no song (an interruption before the first) is as good as
  // stopped.
  if (!player || !song || player->State() == StreamingPlayer::Stopped) {
    rootController_->UpdateTimes(AppTexts::ZeroTime, AppTexts::ZeroTime, 0);
    return;
  }
  // Whole seconds, a half to the even neighbour (the current rounding mode).
  const double time = player->CurrentTime();
  const auto elapsed = std::isfinite(time) ? static_cast<std::int64_t>(std::nearbyint(time)) : 0;
  const bool lengthKnown = song->DurationMs > 0;
  const std::int64_t duration = song->DurationMs / 1000;
  const std::int64_t remaining = duration - elapsed;
  // Without a length there is nothing to count down from: duration - elapsed
  // would show the elapsed time again.
  std::string remainingText(lengthKnown ? AppTexts::RemainingPrefix : AppTexts::UnknownRemainingTime);
  // Appended rather than added with `+`: GCC 12's -Wrestrict misreads the
  // sum at -O3.
  if (lengthKnown) remainingText += AppState::FormatTime(std::chrono::seconds(remaining));
  rootController_->UpdateTimes(AppState::FormatTime(std::chrono::seconds(elapsed)), remainingText,
                               player->Progress());
  if (AppState::IsSystemMajorVersion()) {
    PublishNowPlaying(static_cast<double>(elapsed),
                      lengthKnown ? std::optional<double>(static_cast<double>(duration)) : std::nullopt);
  }
  // Only a playing song moves on: a paused one past its end stays paused.
  if (player->State() != StreamingPlayer::Playing) return;
  const bool pastItsLength = lengthKnown && remaining < 0;
  if ((pastItsLength || player->PlayedOut()) && options_.Controls.Next) options_.Controls.Next();
}

void AppDelegate::OnAudioInterrupted() {
  const std::shared_ptr<StreamingPlayer> player = AppState::Player();
  wasPlaying_ = player && player->State() == StreamingPlayer::Playing;
  if (wasPlaying_) player->Pause();
}

void AppDelegate::OnAudioResumed() {
  const std::shared_ptr<StreamingPlayer> player = AppState::Player();
  if (player && wasPlaying_) player->Resume();
  wasPlaying_ = false;
}

void AppDelegate::DidEnterBackground(UIKit::UIApplication&) { Foundation::NSUserDefaults::SynchronizeAll(); }

void AppDelegate::WillTerminate(UIKit::UIApplication&) {
  // From here a worker's waiting post to the main thread fails at once, so
  // none of the joins below can wait on this thread.
  Foundation::NSRunLoop::Main().Stop();
  MediaPlayer::MprisPlayer::Shared().Stop();
  if (timer_) timer_->Invalidate();
  firstFrame_.reset();
  RemoveSessionListeners();
  // The client's destructor stops its refresh threads between pages and
  // joins them. A sign-in, refresh or edit on the pool holds the client
  // too, and the last share may go only there: its requests end now, or the
  // pool's shutdown below would wait out a stalled reply's time-out. So do
  // those of a client signing in to take its place (AccountChange forwards
  // this stop to it).
  if (const auto account = AppState::CurrentAccount()) account->StopTransfers();
  AppState::SetCurrentAccount(nullptr);
  AppState::SetDownloadQueue(nullptr);
  downloads_.reset();
  PlayQueue::Shared().JoinWorker();
  if (const std::shared_ptr<StreamingPlayer> player = AppState::Player()) {
    AppState::SetPlayer(nullptr);
    player->Dispose();
  }
  // Image downloads run on the pool; a service that stopped answering would
  // hold the join below for each one's no-data time-out.
  AlbumArtLoader::AbortSharedDownloads();
  TableDialog::RemoteImageLoader::AbortDefaultDownloads();
  Foundation::ThreadPool::Shared().Shutdown();
  Foundation::NSUserDefaults::SynchronizeAll();
  LibraryDatabase::CloseInstance();
  Log("Stopped");
}

}  // namespace Melodeck
