// The root controller over plain screens: tabs and their order, the marker
// under the selected tab (selection, rotation, no controllers), the time
// strip while the user seeks, the reload members from a worker thread, the
// player pushed once, the no-connection alert, and the tab bar against its
// reference picture.

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Service/AppStateReachability.h"
#include "Melodeck/Screens/Shared/ScreenTexts.h"
#include "Melodeck/Screens/Root/iPhoneBaseViewController.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIDevice.h"
#include "Platform/UIKit/UITabBarItem.h"
#include "Platform/UIKit/UIWindow.h"
#include "tests/Melodeck/Screens/PlainScreens.h"
#include "tests/Melodeck/Screens/WindowDelegate.h"
#include "tests/support/FakeReachability.h"
#include "tests/support/MainQueue.h"
#include "tests/support/ReferenceImage.h"
#include "tests/support/UIKitDriver.h"

namespace Melodeck {
namespace {

using UIKit::CGRect;

// Reference pictures are found from the MELODECK_SOURCE_DIR build definition, so the test does not
// depend on the working directory.
const std::filesystem::path kReferences = std::filesystem::path(MELODECK_SOURCE_DIR) / "tests/Melodeck/Screens/reference";

class RootControllerTest : public MelodeckTest::MainQueueFixture {
 protected:
  RootControllerTest() { UIKit::UIApplication::SharedApplication().SetDelegate(delegate); }
  // The seeking flag, the device orientation and the shared application are all global. Each is
  // restored here so it does not leak into later tests.
  ~RootControllerTest() override {
    PlayerScreen::SetIsSeeking(false);
    UIKit::UIDevice::CurrentDevice().SetOrientation(UIKit::UIDeviceOrientation::Portrait);
    UIKit::UIApplication::ResetShared();
  }

  // Makes the root controller and shows the window.
  std::shared_ptr<iPhoneBaseViewController> Show() {
    // Building the root is enough to put its outer navigation's view into the delegate's window,
    // as the first test checks. Settling then runs the pending layout.
    auto root = std::make_shared<iPhoneBaseViewController>(screens.Factory());
    delegate->window->MakeKeyAndVisible();
    ui.Settle();
    return root;
  }

  // The delegate is declared before `ui` so its window exists when the driver is built.
  std::shared_ptr<MelodeckTest::WindowDelegate> delegate = std::make_shared<MelodeckTest::WindowDelegate>();
  MelodeckTest::PlainScreens screens;
  MelodeckTest::UIKitDriver ui{delegate->window.get()};
};

TEST_F(RootControllerTest, BuildsFiveTabsThroughTheFactoryInsideAHiddenOuterNavigation) {
  const auto root = Show();
  // The factory builds the screen set once for all five tabs.
  EXPECT_EQ(screens.Made, 1);
  const auto tabBar = iPhoneBaseViewController::TabBar();
  ASSERT_TRUE(tabBar);
  const auto& tabs = tabBar->ViewControllers();
  ASSERT_EQ(tabs.size(), 5u);
  const std::shared_ptr<ListScreen> order[] = {screens.Playlists, screens.Artists, screens.Songs, screens.Albums,
                                               screens.Genres};
  const std::string_view titles[] = {ScreenTexts::PlaylistsTitle, ScreenTexts::ArtistsTitle, ScreenTexts::SongsTitle,
                                     ScreenTexts::AlbumsTitle, ScreenTexts::GenresTitle};
  // Each tab is a navigation controller whose root screen follows the order Playlists, Artists,
  // Songs, Albums, Genres.
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(tabs[i], root->NavigationControllers()[i]);
    EXPECT_EQ(root->NavigationControllers()[i]->ViewControllers().front(), order[i]);
    EXPECT_EQ(tabs[i]->TabBarItem()->Title(), titles[i]);
    EXPECT_TRUE(tabs[i]->TabBarItem()->Image()) << "tab " << i << " has its image";
  }
  EXPECT_TRUE(root->OuterNavigation()->NavigationBarHidden());
  EXPECT_EQ(root->OuterNavigation()->View()->Superview(), delegate->window.get());
  EXPECT_TRUE(screens.Playlists->IsAppearingOrVisible());
}

TEST_F(RootControllerTest, MarkerFollowsTheTabTheUserSelects) {
  const auto root = Show();
  const auto tabBar = iPhoneBaseViewController::TabBar();
  ASSERT_TRUE(tabBar->Marker());
  const CGRect view = tabBar->View()->Frame();
  ASSERT_EQ(view.Width(), 320);
  // The marker sits 4 points above the tab bar's top edge.
  const UIKit::CGFloat y = view.Height() - tabBar->TabBar()->Frame().Height() - 4;
  // Tabs are 64 points wide on 320 / 5, and the marker is 10 wide, so tab 0 puts it at (64 - 10) /
  // 2 = 27.
  EXPECT_EQ(tabBar->Marker()->Frame(), CGRect(27, y, 10, 6));

  // Tab 3 of 5 on a 320-point view: 64 x 3 + 27.
  ui.TapAt({64 * 3 + 32, 480 - 20});
  EXPECT_EQ(tabBar->SelectedIndex(), 3);
  EXPECT_EQ(tabBar->MarkerIndex(), 3);
  EXPECT_EQ(tabBar->Marker()->Frame(), CGRect(219, y, 10, 6));
  // The marker is the last subview, so it is drawn above the tab bar.
  EXPECT_EQ(tabBar->View()->Subviews().back(), tabBar->Marker());

  // Selecting in code leaves the marker where the user put it.
  tabBar->SetSelectedIndex(1);
  EXPECT_EQ(tabBar->Marker()->Frame().X(), 219);
}

TEST_F(RootControllerTest, MarkerWithoutControllersAssumesTheTabCount) {
  // Without controllers the count comes from the constructor, 5 by default. Four tabs are 80
  // points wide, which gives (80 - 10) / 2 = 35.
  for (const auto& [count, x] : {std::pair{5, 27.0}, std::pair{4, 35.0}}) {
    auto tabBar = count == 5 ? std::make_shared<RotatingTabBar>() : std::make_shared<RotatingTabBar>(count);
    EXPECT_EQ(tabBar->TabCount(), count);
    // The marker only appears once the view is in a shown window and has been laid out.
    EXPECT_FALSE(tabBar->Marker());
    delegate->window->AddSubview(tabBar->View());
    delegate->window->MakeKeyAndVisible();
    ui.Settle();
    ASSERT_TRUE(tabBar->Marker());
    EXPECT_EQ(tabBar->Marker()->Frame().X(), x) << count << " tabs";
    EXPECT_EQ(tabBar->Marker()->Frame().Size, UIKit::CGSize(10, 6));
    // Removing the view keeps the next case's tab bar alone in the window.
    tabBar->View()->RemoveFromSuperview();
  }
}

TEST_F(RootControllerTest, RotationMovesTheMarkerAtOnceAndThenRaisesRotated) {
  const auto root = Show();
  const auto tabBar = iPhoneBaseViewController::TabBar();
  ui.TapAt({64 * 2 + 32, 480 - 20});
  std::vector<CGRect> seen;
  const auto id = tabBar->AddRotated([&](RotatingTabBar& sender) {
    EXPECT_EQ(&sender, tabBar.get());
    seen.push_back(sender.Marker()->Frame());
  });
  UIKit::UIDevice::CurrentDevice().SetOrientation(UIKit::UIDeviceOrientation::LandscapeLeft);
  // The callback runs inside SetOrientation, with no settling, and after the marker has already
  // moved.
  ASSERT_EQ(seen.size(), 1u);
  const CGRect view = tabBar->View()->Frame();
  ASSERT_GT(view.Width(), view.Height());
  const UIKit::CGFloat width = view.Width() / 5;
  // The marker is centred in tab 2 of five equal landscape tabs.
  const CGRect expected(width * 2 + (width - 10) / 2, view.Height() - tabBar->TabBar()->Frame().Height() - 4, 10, 6);
  EXPECT_EQ(seen[0], expected);
  EXPECT_EQ(tabBar->Marker()->Frame(), expected);

  // After removal, rotating back still moves the marker (64 * 2 + 27 = 155) but calls nothing.
  tabBar->RemoveRotated(id);
  UIKit::UIDevice::CurrentDevice().SetOrientation(UIKit::UIDeviceOrientation::Portrait);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(tabBar->Marker()->Frame().X(), 64 * 2 + 27);
}

TEST_F(RootControllerTest, UpdateTimesWhileSeekingChangesOnlyTheLabels) {
  const auto root = Show();
  auto& player = *screens.Player;
  player.Meter()->SetLevels({{0.5f, 0.5f}});
  player.Slider()->SetValue(0.25f);

  // While seeking, only the two labels take the new times. The slider keeps 0.25 and the meter
  // keeps its one level.
  PlayerScreen::SetIsSeeking(true);
  root->UpdateTimes("1:02", "-2:03", 0.75f);
  EXPECT_EQ(player.ElapsedLabel()->Text(), "1:02");
  EXPECT_EQ(player.RemainingLabel()->Text(), "-2:03");
  EXPECT_FLOAT_EQ(player.Slider()->Value(), 0.25f);
  EXPECT_EQ(player.Meter()->Levels().size(), 1u);

  // Not seeking: slider and meter follow (no player: no levels).
  PlayerScreen::SetIsSeeking(false);
  root->UpdateTimes("1:03", "-2:02", 0.75f);
  EXPECT_EQ(player.ElapsedLabel()->Text(), "1:03");
  EXPECT_FLOAT_EQ(player.Slider()->Value(), 0.75f);
  EXPECT_TRUE(player.Meter()->Levels().empty());

  // Play state and queue position are each passed on to the player screen exactly once.
  root->UpdatePlayState(true);
  root->UpdateQueuePosition();
  EXPECT_EQ(player.PlayStates, std::vector<bool>{true});
  EXPECT_EQ(player.QueueUpdates, 1);
}

TEST_F(RootControllerTest, ReloadFromAWorkerReturnsAfterTheMainThreadReloaded) {
  const auto root = Show();
  std::atomic<bool> returned{false};
  std::atomic<int> reloadsWhenReturned{-1};
  std::thread worker([&] {
    root->ReloadSongs();
    // Reading 1 right after the call returns shows that ReloadSongs on a worker waits for the main
    // thread's reload.
    reloadsWhenReturned = screens.Songs->Reloads.load();
    returned = true;
  });
  // The main queue must be pumped on this thread, or the worker's reload never runs and the call
  // never returns.
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return returned.load(); }));
  worker.join();
  EXPECT_EQ(reloadsWhenReturned.load(), 1);
  EXPECT_TRUE(screens.Songs->ReloadedOnMain.load());
  // Only the songs screen is reloaded.
  EXPECT_EQ(screens.Artists->Reloads.load(), 0);

  // On the main thread the reload runs inline; each member reaches its own screen.
  root->ReloadPlaylists();
  root->ReloadAlbums();
  root->ReloadGenres();
  root->ReloadArtists();
  for (const auto& screen : {screens.Playlists, screens.Albums, screens.Genres, screens.Artists}) {
    EXPECT_EQ(screen->Reloads.load(), 1);
  }
}

TEST_F(RootControllerTest, ShowPlayerTwicePushesThePlayerOnce) {
  const auto root = Show();
  root->ShowPlayer();
  // The second call pushes nothing, so the outer stack holds two controllers with the player on
  // top.
  root->ShowPlayer();
  ui.Settle();
  const auto& stack = root->OuterNavigation()->ViewControllers();
  ASSERT_EQ(stack.size(), 2u);
  EXPECT_EQ(stack.back(), screens.Player);
}

TEST_F(RootControllerTest, TabBarMatchesItsPicture) {
  const auto root = Show();
  // Selecting tab 3 puts the marker away from its first position before the bar is rendered at
  // scale 1 and scale 2.
  ui.TapAt({64 * 3 + 32, 480 - 20});
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui.Render(1), kReferences / "tab-bar.png"));
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui.Render(2), kReferences / "tab-bar@2x.png"));
}

// The service's reachability question asks the root for the alert, which
// the screens show: one button, no message.
TEST_F(RootControllerTest, AnUnreachableHostShowsTheNoConnectionAlert) {
  const auto root = Show();
  // The root is registered so the reachability check can ask it for the alert.
  AppState::SetRootController(root);
  MelodeckTest::FakeReachability reachability(SystemConfiguration::NetworkReachabilityFlags::ConnectionRequired);
  // Clearing first means only alerts from this check are counted.
  UIKit::UIAlertView::ResetShownAlerts();
  AppState::CheckRemoteHost();
  // The alert only appears once the main queue has run.
  MelodeckTest::PumpUntilIdle();
  const auto alerts = UIKit::UIAlertView::ShownAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->Title(), "No connection to the music service");
  EXPECT_EQ(alerts[0]->Message(), "");
  ASSERT_EQ(alerts[0]->NumberOfButtons(), 1);
  EXPECT_EQ(alerts[0]->ButtonTitle(0), "OK");
  EXPECT_EQ(alerts[0]->CancelButtonIndex(), 0);
  // Clearing the alerts and the app state keeps them from reaching later tests.
  UIKit::UIAlertView::ResetShownAlerts();
  AppState::ResetForTests();
}

}  // namespace
}  // namespace Melodeck
