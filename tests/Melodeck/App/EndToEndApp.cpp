/*
 * Starts the program inside the test process and drives it as a user would. The constructor points
 * MELODECK_HOME at the app root, reloads the defaults, sets the service address, registers the
 * program's classes and launches the application object. The destructor runs WillTerminate and
 * resets each process-wide singleton, so a later start in the same process begins clean. The
 * screen accessors reach the lists through the delegate's root controller, and ShowTab taps a
 * position worked out from the tab bar's frame. The free helpers read the current client and count
 * table rows.
 */
#include "tests/Melodeck/App/EndToEndApp.h"

#include <cstdlib>

#include "Melodeck/App/AppDelegate.h"
#include "Melodeck/App/AppMain.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/ServiceAddress.h"
#include "Melodeck/Playback/PlayQueue.h"
#include "Melodeck/Screens/Lists/LoadingScreen.h"
#include "Platform/AudioToolbox/AudioOutput.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/MediaPlayer/MPNowPlayingInfoCenter.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UITabBar.h"
#include "QuorvelsLib/LumoProgressHUD.h"

namespace MelodeckTest {

// The order matters: MELODECK_HOME is set before the defaults are reloaded and before Launch, so
// both read from appRoot; the controller reset clears whatever an earlier start left before the
// delegate builds its screens.
EndToEndApp::EndToEndApp(const std::filesystem::path& appRoot, const std::string& serviceUrl) {
  setenv("MELODECK_HOME", appRoot.c_str(), 1);
  Foundation::NSUserDefaults::ReloadAllDiscardingChanges();
  Melodeck::ServiceAddress::SetBaseUrl(std::string_view(serviceUrl));
  Melodeck::BaseViewController::ResetForTests();
  Melodeck::AppMain::RegisterClasses();
  application_ = UIKit::UIApplication::Launch("MyUIApp", "AppDelegate");
  ui_.Settle();
}

// WillTerminate runs while the application object still exists, as it does at platform exit; the
// resets that follow clear alerts, the play queue, app state and now-playing info, so none of them
// carries over to the next start.
EndToEndApp::~EndToEndApp() {
  if (const auto& delegate = application_->Delegate()) delegate->WillTerminate(*application_);
  application_.reset();
  UIKit::UIAlertView::ResetShownAlerts();
  UIKit::UIApplication::ResetShared();
  Melodeck::PlayQueue::Shared().Reset();
  Melodeck::AppState::ResetForTests();
  Melodeck::BaseViewController::ResetForTests();
  MediaPlayer::MPNowPlayingInfoCenter::DefaultCenter().SetNowPlayingInfo(std::nullopt);
}

// The delegate must be an AppDelegate, or the reference cast throws std::bad_cast.
Melodeck::iPhoneBaseViewController& EndToEndApp::Root() const {
  auto* root = dynamic_cast<Melodeck::iPhoneBaseViewController*>(
      dynamic_cast<Melodeck::AppDelegate&>(*application_->Delegate()).RootController().get());
  return *root;
}

namespace {
// The root holds its screens as ListScreen; a screen that is not a BaseViewController makes this
// reference cast throw std::bad_cast.
Melodeck::BaseViewController& AsBase(const std::shared_ptr<Melodeck::ListScreen>& screen) {
  return dynamic_cast<Melodeck::BaseViewController&>(*screen);
}
}  // namespace

Melodeck::BaseViewController& EndToEndApp::Songs() const { return AsBase(Root().Screens().Songs); }
Melodeck::BaseViewController& EndToEndApp::Artists() const { return AsBase(Root().Screens().Artists); }
Melodeck::BaseViewController& EndToEndApp::Albums() const { return AsBase(Root().Screens().Albums); }
Melodeck::BaseViewController& EndToEndApp::Genres() const { return AsBase(Root().Screens().Genres); }
Melodeck::BaseViewController& EndToEndApp::Playlists() const { return AsBase(Root().Screens().Playlists); }

// Searched in order: the root, its outer navigation, the tab bar, then each navigation controller
// followed by its stacked controllers; the first AccountController found as a modal wins, and
// shared_from_this gives back shared ownership of it.
std::shared_ptr<Melodeck::AccountController> EndToEndApp::SignInScreen() const {
  // Whichever controller presented it: look at every one the user can see.
  std::vector<UIKit::UIViewController*> controllers = {&Root(), Root().OuterNavigation().get(), Root().TabBar().get()};
  for (const auto& navigation : Root().NavigationControllers()) {
    controllers.push_back(navigation.get());
    for (const auto& controller : navigation->ViewControllers()) controllers.push_back(controller.get());
  }
  for (auto* controller : controllers) {
    if (!controller || !controller->ModalViewController()) continue;
    if (auto* screen = dynamic_cast<Melodeck::AccountController*>(controller->ModalViewController())) {
      return std::static_pointer_cast<Melodeck::AccountController>(screen->shared_from_this());
    }
  }
  return nullptr;
}

std::shared_ptr<Melodeck::AccountController> EndToEndApp::ShownSignInScreen() {
  std::shared_ptr<Melodeck::AccountController> screen;
  // The assignment inside the condition keeps the screen from the last check; on a timeout the
  // result is null even if a screen was found while a loading screen still covered it.
  const bool shown = PumpUntil(
      [&] { return (screen = SignInScreen()) != nullptr && !ui_.Find<Melodeck::LoadingScreen>(); },
      std::chrono::seconds(30));
  return shown ? screen : nullptr;
}

bool EndToEndApp::ShowTab(Tab tab) {
  // As a person does: after the loading screen and any progress box over
  // the window have gone.
  if (!PumpUntil([this] { return !ui_.Find<Melodeck::LoadingScreen>() && !ui_.Find<QuorvelsLib::LumoProgressHUD>(); })) {
    return false;
  }
  // The items share the bar's width equally, in the tab order.
  const auto& bar = *Root().TabBar()->TabBar();
  const UIKit::CGRect frame = bar.ConvertRectToView(bar.Bounds(), nullptr);
  const UIKit::CGFloat itemWidth = frame.Size.Width / Melodeck::iPhoneBaseViewController::kTabCount;
  // For example, a bar 320 wide at x 0 split into 5 items gives 64 per item, so Songs (index 2) is
  // tapped at x = 64 × 2.5 = 160, the middle of its item.
  ui_.TapAt({frame.Origin.X + itemWidth * (static_cast<int>(tab) + 0.5), frame.Origin.Y + frame.Size.Height / 2});
  ui_.Settle();
  // Success is judged by the tab bar's selected index after settling, not by the tap itself.
  return Root().TabBar()->SelectedIndex() == static_cast<int>(tab);
}

bool EndToEndApp::PumpUntil(const std::function<bool()>& condition, std::chrono::seconds limit) {
  // The namespace qualifier sends the call to the free function; without it the call would recurse
  // into this member.
  return MelodeckTest::PumpUntil(condition, limit);
}

SinkStopper::~SinkStopper() { AudioToolbox::AudioOutput::Shared().UseSink(nullptr); }

std::shared_ptr<Melodeck::MusicService> CurrentClient() {
  return std::dynamic_pointer_cast<Melodeck::MusicService>(Melodeck::AppState::CurrentAccount());
}

bool ClientIdle() {
  const auto client = CurrentClient();
  // This is false before any client exists, so pumping on it waits through the start.
  return client && client->IsSignedIn() && !client->LibraryRefreshBusy() && !client->PlaylistRefreshBusy();
}

// A table with no sections counts 0.
int RowCount(UIKit::UITableView& table) {
  int rows = 0;
  for (int section = 0; section < table.NumberOfSections(); ++section) rows += table.NumberOfRowsInSection(section);
  return rows;
}

}  // namespace MelodeckTest
