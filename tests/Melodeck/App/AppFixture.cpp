/*
 * Launches the real application and delegate for a test, through the platform's launch by class
 * name, over fakes the fixture owns. A single temporary app root is kept for the whole test suite.
 * Launch fills the options with the screens, the private session, recording play controls and a
 * fake-player factory before it registers both classes. The destructor puts the shared state back
 * for the next test.
 */
#include "tests/Melodeck/App/AppFixture.h"

#include <atomic>
#include <thread>

#include "Melodeck/App/MyUIApp.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Playback/PlayQueue.h"
#include "Platform/MediaPlayer/MPNowPlayingInfoCenter.h"
#include "Platform/UIKit/UIAlertView.h"
#include "tests/support/Eventually.h"

namespace MelodeckTest {

// It is shared by all the suite's tests and made in SetUpTestSuite; `host` reads its path, so it
// must exist before any fixture is constructed.
TempAppRoot* AppFixture::root_ = nullptr;

void AppFixture::SetUpTestSuite() { root_ = new TempAppRoot(); }

void AppFixture::TearDownTestSuite() {
  delete root_;
  root_ = nullptr;
}

// The application is released first; the shared singletons it used are reset after it.
AppFixture::~AppFixture() {
  application.reset();
  UIKit::UIAlertView::ResetShownAlerts();
  UIKit::UIApplication::ResetShared();
  Melodeck::PlayQueue::Shared().Reset();
  Melodeck::AppState::ResetForTests();
  MediaPlayer::MPNowPlayingInfoCenter::DefaultCenter().SetNowPlayingInfo(std::nullopt);
}

void AppFixture::Launch() {
  options.State.AppRoot = root_->Path().string();
  // The factory captures the host pointer by value, so every player the app makes shares the
  // fixture's host.
  options.State.MakePlayer = [host = host] { return std::make_shared<TickPlayer>(host); };
  options.Screens = screens.Factory();
  options.Session = &session;
  options.Controls = {[this] { controls.push_back("playpause"); }, [this] { controls.push_back("next"); },
                      [this] { controls.push_back("previous"); }};
  UIKit::UIApplication::RegisterClass(
      "MyUIApp", [controls = options.Controls] { return std::make_shared<Melodeck::MyUIApp>(controls); });
  UIKit::UIApplication::RegisterDelegateClass(
      "AppDelegate", [this] { return std::make_shared<Melodeck::AppDelegate>(options); });
  application = UIKit::UIApplication::Launch("MyUIApp", "AppDelegate");
}

// It goes through the shared application and not `application`, which is set only once Launch
// returns; this lets StepDone callbacks use it during the launch.
Melodeck::AppDelegate& AppFixture::Delegate() const {
  // The shared application's: also while Launch runs.
  return dynamic_cast<Melodeck::AppDelegate&>(*UIKit::UIApplication::SharedApplication().Delegate());
}

bool AppFixture::TerminateWithoutLettingGo(const std::function<void()>& letGo) {
  std::atomic<bool> stopped{false};
  std::atomic<bool> letGoCalled{false};
  // The watchdog returns without acting if `stopped` turns true within Eventually's limit;
  // otherwise it calls letGo from its own thread to unblock WillTerminate.
  std::thread watchdog([&] {
    if (Eventually([&] { return stopped.load(); })) return;
    letGoCalled = true;
    letGo();
  });
  Delegate().WillTerminate(*application);
  // This is set only after WillTerminate has returned, so the watchdog measures the whole stop.
  stopped = true;
  watchdog.join();
  return !letGoCalled;
}

std::shared_ptr<TickPlayer> AppFixture::InstallPlayer(int state, double time) {
  auto player = std::make_shared<TickPlayer>(host);
  player->state = state;
  player->time = time;
  Melodeck::AppState::SetPlayer(player);
  return player;
}

}  // namespace MelodeckTest
