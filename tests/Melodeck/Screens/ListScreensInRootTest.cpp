// The list screens inside the program's root controller over an imported
// library, used as a person does: the now-playing button of every tab (none
// before a song is current, the player after a tap), a tapped search result
// on the songs tab playing the whole library from it, the search bar as wide
// as the table after the device turns, and the alert that a refused sign-in
// of the stored account brings at start.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Core/Service/MusicServiceTexts.h"
#include "Melodeck/Playback/PlayQueue.h"
#include "Melodeck/Screens/AlbumViewController.h"
#include "Melodeck/Screens/ArtistDialogViewController.h"
#include "Melodeck/Screens/GenreViewController.h"
#include "Melodeck/Screens/PlaylistViewController.h"
#include "Melodeck/Screens/ScreenTexts.h"
#include "Melodeck/Screens/SongViewController.h"
#include "Melodeck/Screens/iPhoneBaseViewController.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UIBarButtonItemView.h"
#include "Platform/UIKit/UIDevice.h"
#include "tests/Melodeck/Screens/ListScreenFixture.h"
#include "tests/Melodeck/Screens/PlainScreens.h"
#include "tests/support/FakeDownloadQueue.h"

namespace Melodeck {
namespace {

using namespace std::chrono_literals;
using MelodeckTest::PumpUntil;

class ListScreensInRootTest : public MelodeckTest::ListScreenFixture {
 protected:
  // Tab positions in the root's tab bar.
  enum TabPosition { PlaylistsTab, ArtistsTab, SongsTab, AlbumsTab, GenresTab, TabCount };

  void SetUp() override {
    ListScreenFixture::SetUp();
    AppSettings::SetShuffle(false);
    AppSettings::SetRepeatMode(0);
    AppState::SetDownloadQueue(downloads_);
  }
  void TearDown() override {
    UIKit::UIDevice::CurrentDevice().SetOrientation(UIKit::UIDeviceOrientation::Portrait);
    UIKit::UIAlertView::ResetShownAlerts();
    AppState::SetRootController(nullptr);
    AppState::SetDownloadQueue(nullptr);
    Melodeck::PlayQueue::Shared().Reset();
    ListScreenFixture::TearDown();
  }

  // The root controller with the program's five list screens and a plain
  // player screen, shown in the window, once the first load has ended.
  void ShowRoot() {
    root_ = std::make_shared<iPhoneBaseViewController>([this] {
      RootScreens screens;
      screens.Artists = std::make_shared<ArtistDialogViewController>();
      screens.Albums = std::make_shared<AlbumViewController>();
      screens.Songs = songs_ = std::make_shared<SongViewController>();
      screens.Genres = std::make_shared<GenreViewController>();
      screens.Playlists = std::make_shared<PlaylistViewController>();
      screens.Player = player_ = std::make_shared<MelodeckTest::StripPlayerScreen>();
      return screens;
    });
    AppState::SetRootController(root_);
    ui_.Settle();
    ASSERT_TRUE(PumpUntil([&] { return BaseViewController::FirstLoadStarted() && !Tab(PlaylistsTab).LoadingScreen(); }));
    ui_.Settle();
  }
  BaseViewController& Tab(int position) const {
    return static_cast<BaseViewController&>(*root_->NavigationControllers().at(position)->ViewControllers().front());
  }
  // Taps the tab's button in the tab bar (five buttons across 320 points).
  void SelectTab(int position) {
    ui_.TapAt({64.0 * position + 32, 480 - 20});
    ui_.Settle();
    ASSERT_EQ(iPhoneBaseViewController::TabBar()->SelectedIndex(), position);
  }
  bool PlayerShown() const { return root_->OuterNavigation()->TopViewController() == player_.get(); }
  void LeavePlayer() {
    root_->OuterNavigation()->PopViewControllerAnimated(false);
    ui_.Settle();
  }
  // The navigation bar's view of `item`, as the window shows it.
  std::shared_ptr<UIKit::UIBarButtonItemView> ButtonOf(const std::shared_ptr<UIKit::UIBarButtonItem>& item) const {
    if (!item) return nullptr;
    return ui_.Find<UIKit::UIBarButtonItemView>([&](const UIKit::UIBarButtonItemView& view) {
      return view.Item() == item && view.Window() != nullptr;
    });
  }

  // Downloads go nowhere: the songs only have to become current.
  std::shared_ptr<MelodeckTest::FakeDownloadQueue> downloads_ = std::make_shared<MelodeckTest::FakeDownloadQueue>();
  std::shared_ptr<iPhoneBaseViewController> root_;
  std::shared_ptr<SongViewController> songs_;
  std::shared_ptr<MelodeckTest::StripPlayerScreen> player_;
};

TEST_F(ListScreensInRootTest, EveryTabOffersThePlayerOnceASongIsCurrent) {
  ASSERT_TRUE(ImportLibrary());
  ShowRoot();
  for (int position = 0; position < TabCount; ++position) {
    SelectTab(position);
    EXPECT_FALSE(Tab(position).NavigationItem()->RightBarButtonItem()) << "tab " << position << " before any song";
  }

  SelectTab(SongsTab);
  ui_.Tap(*songs_->TableView()->CellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(PumpUntil([] { return AppState::CurrentSong() != nullptr; }));
  ASSERT_TRUE(PlayerShown());
  LeavePlayer();

  for (int position = 0; position < TabCount; ++position) {
    SCOPED_TRACE("tab " + std::to_string(position));
    SelectTab(position);
    const auto button = ButtonOf(Tab(position).NavigationItem()->RightBarButtonItem());
    ASSERT_TRUE(button);
    ui_.Tap(*button);
    EXPECT_TRUE(PlayerShown());
    LeavePlayer();
  }
}

TEST_F(ListScreensInRootTest, ATappedSearchResultPlaysTheWholeLibraryFromIt) {
  ASSERT_TRUE(ImportLibrary());
  ShowRoot();
  SelectTab(SongsTab);
  songs_->SearchDelegate().SetDelay(0s);
  TypeSearch(*songs_, "zebra");
  ASSERT_TRUE(PumpUntil([&] { return songs_->TableSource()->Results().size() == 1; }));
  ui_.Tap(*songs_->TableView()->CellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(PumpUntil([] { return AppState::CurrentSong() && AppState::CurrentSong()->Title == "Zebra Crossing"; }));
  EXPECT_TRUE(PlayerShown());
  EXPECT_TRUE(Melodeck::PlayQueue::Shared().LibraryMode());
  const auto all = AppState::AllSongs();
  EXPECT_EQ(Melodeck::PlayQueue::Shared().QueueLength(), static_cast<int>(all.size()));
  // What follows is the library's next song, not a search result.
  std::size_t at = 0;
  while (at < all.size() && all[at]->Id != AppState::CurrentSong()->Id) ++at;
  ASSERT_LT(at, all.size());
  ASSERT_TRUE(PumpUntil([] { return Melodeck::PlayQueue::Shared().NextSong() != nullptr; }));
  EXPECT_EQ(Melodeck::PlayQueue::Shared().NextSong()->Id, all[(at + 1) % all.size()]->Id);
}

TEST_F(ListScreensInRootTest, TheSearchBarKeepsTheTablesWidthWhenTheDeviceTurns) {
  ASSERT_TRUE(ImportLibrary());
  ShowRoot();
  SelectTab(SongsTab);
  const auto widths = [&] {
    return std::pair{songs_->SearchBar()->Frame().Width(), songs_->TableView()->Bounds().Width()};
  };
  EXPECT_EQ(widths(), (std::pair<UIKit::CGFloat, UIKit::CGFloat>{320, 320}));
  UIKit::UIDevice::CurrentDevice().SetOrientation(UIKit::UIDeviceOrientation::LandscapeLeft);
  ui_.Settle();
  const auto [bar, table] = widths();
  EXPECT_GT(table, 400) << "the table lies along the long side";
  EXPECT_EQ(bar, table);
  UIKit::UIDevice::CurrentDevice().SetOrientation(UIKit::UIDeviceOrientation::Portrait);
  ui_.Settle();
  EXPECT_EQ(widths(), (std::pair<UIKit::CGFloat, UIKit::CGFloat>{320, 320}));
}

TEST_F(ListScreensInRootTest, ARefusedSignInOfTheStoredAccountIsToldOnce) {
  ASSERT_TRUE(ImportLibrary());
  AppState::SetCurrentAccount(nullptr);
  AppSettings::SetUserName(Service().Account());
  AppSettings::SetPassword(Service().Password() + "x");
  setenv("MELODECK_SERVICE_URL", Service().BaseUrl().c_str(), 1);
  ShowRoot();
  ASSERT_TRUE(PumpUntil([&] { return ui_.FindByText(ScreenTexts::SignInFailedTitle) != nullptr; }, 20s));
  ui_.Settle();  // laid out and drawn, as a person sees it
  EXPECT_TRUE(ui_.FindByText(ServiceTexts::SignInRefusedMessage));
  EXPECT_EQ(UIKit::UIAlertView::ShownAlerts().size(), 1u);
  const auto button = ui_.FindByText(ScreenTexts::FailureButton);
  ASSERT_TRUE(button);
  ui_.Tap(*button);
  ui_.Settle();
  EXPECT_TRUE(UIKit::UIAlertView::VisibleAlerts().empty());
  EXPECT_FALSE(ui_.FindByText(ScreenTexts::SignInFailedTitle));
  // The client stays, signed out; the lists still show the stored library.
  ASSERT_TRUE(AppState::CurrentAccount());
  EXPECT_FALSE(AppState::CurrentAccount()->IsSignedIn());
  EXPECT_GT(Tab(PlaylistsTab).TableView()->NumberOfRowsInSection(0), 0);
  AppSettings::SetPassword(std::nullopt);
  unsetenv("MELODECK_SERVICE_URL");
}

}  // namespace
}  // namespace Melodeck
