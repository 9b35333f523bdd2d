// The list-screen base, through the songs screen: pull-to-refresh by
// dragging the table (the trigger point, one refresh at a time, idle again
// with its date, no client, the service down) and the first appearance (the
// sign-in screen without an account, the loading screen once and gone also
// when the load fails, one stored-account sign-in for two quick
// appearances, made after the first load, and none once the app has begun
// to stop); a refresh while results are shown searches the new list.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Core/Model/SongFilePath.h"
#include "Melodeck/Core/Service/MusicServiceTexts.h"
#include "Melodeck/Core/Service/ServiceProtocol.h"
#include "Melodeck/Screens/AccountController.h"
#include "Melodeck/Screens/ScreenTexts.h"
#include "Melodeck/Screens/SongViewController.h"
#include "Platform/Foundation/DateTime.h"
#include "Platform/Foundation/ThreadPool.h"
#include "Platform/Net/FormEncoding.h"
#include "Platform/Net/HttpRequest.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UIPointerInput.h"
#include "Platform/UIKit/UITableViewIndex.h"
#include "tests/Melodeck/Screens/FiveTabs.h"
#include "tests/Melodeck/Screens/ListScreenFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeMainViewController.h"
#include "tests/support/LogCapture.h"

namespace Melodeck {
namespace {

using namespace std::chrono_literals;
using Member = MelodeckTest::FakeMainViewController::Member;
using MelodeckTest::PumpUntil;
using TableDialog::PullRefreshState;

class BaseViewControllerTest : public MelodeckTest::ListScreenFixture {
 protected:
  std::size_t Requests(std::string_view pathStart) {
    const auto log = Service().RequestLog();
    return static_cast<std::size_t>(std::count_if(log.begin(), log.end(), [&](const auto& request) {
      return request.Path.starts_with(pathStart);
    }));
  }
  std::size_t StatusRequests() { return Requests("/library/status"); }

  // A loaded songs screen over the imported library.
  std::shared_ptr<SongViewController> LoadedSongs() {
    EXPECT_TRUE(ImportLibrary());
    auto screen = std::make_shared<SongViewController>();
    ShowInNavigation(screen);
    PumpUntil([&] { return BaseViewController::FirstLoadStarted(); });
    screen->RefreshOnMainThread();
    EXPECT_TRUE(PumpUntil([&] { return !screen->LoadingScreen() && !screen->Reloading(); }));
    ui_.Settle();
    return screen;
  }

  // Pulls the table down by `distance` points of content offset (a drag
  // past the top moves the content half as far as the finger).
  void Pull(SongViewController& screen, UIKit::CGFloat distance) {
    ui_.Drag(*screen.TableView(), {160, 100}, {160, 100 + 2 * distance}, 8);
  }
};

TEST_F(BaseViewControllerTest, APullStartsOneRefreshOnlyFromTheTriggerPoint) {
  auto screen = LoadedSongs();
  const std::size_t before = StatusRequests();
  Pull(*screen, 64);
  EXPECT_FALSE(screen->Reloading());
  ui_.Settle();
  EXPECT_EQ(StatusRequests(), before);

  Service().AddFault("stall:on=status");
  Pull(*screen, 65);
  EXPECT_TRUE(screen->Reloading());
  EXPECT_TRUE(screen->RefreshHeader()->Loading());
  EXPECT_EQ(screen->TableView()->ContentInset().Top, TableDialog::PullToRefreshCycle::kLoadingInset);
  Pull(*screen, 80);  // ignored while refreshing
  ASSERT_TRUE(PumpUntil([&] { return StatusRequests() == before + 1; }));

  const auto started = Foundation::DateTime::UtcNow();  // to the second
  Service().ClearFaults();
  ASSERT_TRUE(PumpUntil([&] { return !screen->Reloading(); }, 20s));
  ui_.Settle();
  EXPECT_EQ(StatusRequests(), before + 1);
  EXPECT_FALSE(screen->RefreshHeader()->Loading());
  EXPECT_EQ(screen->RefreshHeader()->Status(), static_cast<int>(PullRefreshState::PullToRefresh));
  EXPECT_FALSE(screen->RefreshHeader()->Flipped());
  EXPECT_EQ(screen->TableView()->ContentInset().Top, 0);
  EXPECT_GE(screen->RefreshHeader()->LastUpdated(), started);
}

// The section index beside the list keeps its height while the header is
// pulled into view and while it shows the refresh loading.
TEST_F(BaseViewControllerTest, TheSectionIndexKeepsItsSizeWhileTheHeaderIsPulled) {
  auto screen = LoadedSongs();
  const auto index = ui_.Find<UIKit::UITableViewIndex>();
  ASSERT_NE(index, nullptr);
  ASSERT_FALSE(index->Hidden());
  const UIKit::CGFloat resting = index->Frame().Height();
  ASSERT_GT(resting, 200);

  Service().AddFault("stall:on=status");
  const UIKit::UITableView& table = *screen->TableView();
  const UIKit::CGPoint from = table.ConvertPointToView({160, 100}, nullptr);
  UIKit::UIPointerInput finger;
  finger.Down(ui_.Window(), from);
  for (int step = 1; step <= 8; ++step) finger.Move({from.X, from.Y + 25 * step});
  ui_.Settle();
  ASSERT_LT(table.ContentOffset().Y, -65);
  EXPECT_EQ(index->Frame().Height(), resting);
  finger.Up({from.X, from.Y + 200});
  ui_.Settle();
  ASSERT_TRUE(screen->Reloading());
  EXPECT_EQ(index->Frame().Height(), resting);
  Service().ClearFaults();
  ASSERT_TRUE(PumpUntil([&] { return !screen->Reloading(); }, 20s));
}

TEST_F(BaseViewControllerTest, ARefreshWithoutAClientOrWithTheServiceDownFinishes) {
  auto screen = LoadedSongs();
  const auto client = AppState::CurrentAccount();
  AppState::SetCurrentAccount(nullptr);
  Pull(*screen, 70);
  EXPECT_FALSE(screen->Reloading());
  EXPECT_EQ(screen->TableView()->ContentInset().Top, 0);

  AppState::SetCurrentAccount(client);
  Service().AddFault("http-error:on=status");
  const std::size_t before = StatusRequests();
  Pull(*screen, 70);
  ASSERT_TRUE(PumpUntil([&] { return !screen->Reloading(); }, 20s));
  EXPECT_EQ(StatusRequests(), before + 1);
  EXPECT_FALSE(screen->RefreshHeader()->Loading());
}

// A pulled refresh that fails (the status refused, a page that cannot be
// read) closes the header and tells the user once.
TEST_F(BaseViewControllerTest, AFailedRefreshClosesTheHeaderWithOneAlert) {
  auto screen = LoadedSongs();
  struct Case {
    const char* fault;
    bool changeLibrary;  // so that the refresh reads pages
  };
  for (const Case& c : {Case{"http-error:on=status", false}, Case{"malformed-json:on=page", true}}) {
    SCOPED_TRACE(c.fault);
    UIKit::UIAlertView::ResetShownAlerts();
    if (c.changeLibrary) Service().PutSong({{"id", "s9"}, {"title", "Late Arrival"}});
    Service().AddFault(c.fault);
    Pull(*screen, 70);
    ASSERT_TRUE(PumpUntil([&] { return !screen->Reloading(); }, 20s));
    ui_.Settle();
    Service().ClearFaults();
    EXPECT_FALSE(screen->RefreshHeader()->Loading());
    EXPECT_EQ(screen->TableView()->ContentInset().Top, 0);
    const auto shown = UIKit::UIAlertView::ShownAlerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front()->Message(), ServiceTexts::RefreshFailedAlertMessage);
    for (const auto& alert : UIKit::UIAlertView::VisibleAlerts()) alert->DismissWithClickedButtonIndex(0, false);
    ui_.Settle();
  }
}

TEST_F(BaseViewControllerTest, WithoutAnAccountTheSignInScreenIsAskedForAndTheLoadStillRuns) {
  AppSettings::SetUserName(std::nullopt);
  auto screen = std::make_shared<SongViewController>();
  ShowInNavigation(screen);
  EXPECT_NE(dynamic_cast<AccountController*>(screen->ModalViewController()), nullptr);
  EXPECT_TRUE(BaseViewController::FirstLoadStarted());
  EXPECT_TRUE(screen->Reloading());
  // Until the first reload the header shows that the list is loading.
  EXPECT_EQ(screen->RefreshHeader()->Status(), static_cast<int>(PullRefreshState::Loading));
  EXPECT_EQ(screen->RefreshHeader()->StatusLabel()->Text(), "Updating\u2026");
  EXPECT_TRUE(screen->RefreshHeader()->Loading());
  ASSERT_TRUE(PumpUntil([&] { return !screen->LoadingScreen(); }));
  EXPECT_EQ(AppState::CurrentAccount(), nullptr);
}

// A name stored without its password (the credential file lost, say) never
// signs in with an empty one: the start says so once, and the sign-in
// screen asks, now and at the next appearance.
TEST_F(BaseViewControllerTest, AStoredAccountWithoutAPasswordAsksInsteadOfSigningIn) {
  AppSettings::SetUserName(Service().Account());
  AppSettings::SetPassword(std::nullopt);
  setenv("MELODECK_SERVICE_URL", Service().BaseUrl().c_str(), 1);
  MelodeckTest::LogCapture log;
  auto screen = std::make_shared<SongViewController>();
  ShowInNavigation(screen);
  ASSERT_TRUE(PumpUntil([&] { return dynamic_cast<AccountController*>(screen->ModalViewController()) != nullptr; }));
  ASSERT_TRUE(PumpUntil([&] { return !BaseViewController::StoredSignInRunning() && !screen->LoadingScreen(); }));
  screen->DismissModalViewControllerAnimated(false);
  screen->ViewWillAppear(false);
  EXPECT_NE(dynamic_cast<AccountController*>(screen->ModalViewController()), nullptr);
  MelodeckTest::PumpUntilIdle();
  const auto lines = log.Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) {
                            return line.find(ScreenTexts::LogStoredAccountWithoutPassword) != std::string::npos;
                          }),
            1);
  EXPECT_EQ(AppState::CurrentAccount(), nullptr);
  EXPECT_EQ(Requests(Protocol::SignInPagePath), 0u);
  EXPECT_EQ(Requests(Protocol::TokenPagePath), 0u);
}

// A root controller whose first reload fails, as a database error would,
// once the test lets it (Release).
class FailingRoot {
 public:
  FailingRoot() {
    controller->On(Member::ReloadPlaylists, [this] {
      std::unique_lock lock(mutex);
      released.wait(lock, [&] { return release; });
      throw std::runtime_error("disk I/O error");
    });
  }
  void Release() {
    {
      const std::lock_guard lock(mutex);
      release = true;
    }
    released.notify_all();
  }
  const std::shared_ptr<MelodeckTest::FakeMainViewController> controller =
      std::make_shared<MelodeckTest::FakeMainViewController>();

 private:
  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
};

TEST_F(BaseViewControllerTest, TheLoadingScreenShowsOnceAndGoesAlsoWhenTheLoadFails) {
  AppState::SetCurrentAccount(SignedInClient());
  const auto root = std::make_shared<FailingRoot>();
  AppState::SetRootController(root->controller);
  MelodeckTest::LogCapture log;
  auto first = std::make_shared<SongViewController>();
  ShowInNavigation(first);
  const auto loading = first->LoadingScreen();
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->Superview(), delegate_->window.get());
  root->Release();
  ASSERT_TRUE(PumpUntil([&] { return !first->LoadingScreen(); }));
  EXPECT_EQ(loading->Superview(), nullptr);
  EXPECT_TRUE(log.Contains("disk I/O error"));

  // The library is empty and has no version: a second screen loads nothing.
  auto second = std::make_shared<SongViewController>();
  ShowInNavigation(second);
  EXPECT_EQ(second->LoadingScreen(), nullptr);
  AppState::SetRootController(nullptr);
}

// The first appearance opens the refresh header as the load's spinner; a
// load that fails reloads nothing, and the header must not spin on (nor
// turn every later pull away).
TEST_F(BaseViewControllerTest, AFailedLoadEndsTheLoadingHeaderAndAPullStillRefreshes) {
  AppState::SetCurrentAccount(SignedInClient());
  const auto root = std::make_shared<FailingRoot>();
  AppState::SetRootController(root->controller);
  auto screen = std::make_shared<SongViewController>();
  ShowInNavigation(screen);
  EXPECT_TRUE(screen->Reloading());
  root->Release();
  ASSERT_TRUE(PumpUntil([&] { return !screen->LoadingScreen(); }));
  ui_.Settle();
  EXPECT_FALSE(screen->Reloading());
  EXPECT_FALSE(screen->RefreshHeader()->Loading());
  EXPECT_EQ(screen->TableView()->ContentInset().Top, 0);

  const std::size_t before = StatusRequests();
  Pull(*screen, 70);
  EXPECT_TRUE(screen->Reloading());
  EXPECT_TRUE(PumpUntil([&] { return StatusRequests() == before + 1; }));
  EXPECT_TRUE(PumpUntil([&] { return !screen->Reloading(); }, 20s));
  AppState::SetRootController(nullptr);
}

TEST_F(BaseViewControllerTest, TwoQuickAppearancesSignInWithTheStoredAccountOnce) {
  AppSettings::SetUserName(Service().Account());
  AppSettings::SetPassword(Service().Password());
  setenv("MELODECK_SERVICE_URL", Service().BaseUrl().c_str(), 1);
  auto first = std::make_shared<SongViewController>();
  auto second = std::make_shared<SongViewController>();
  ShowInNavigation(first);
  first->ViewWillAppear(false);
  ShowInNavigation(second);
  ASSERT_TRUE(PumpUntil([] { return AppState::CurrentAccount() && AppState::CurrentAccount()->IsSignedIn(); }, 20s));
  ASSERT_TRUE(PumpUntil([&] { return !first->LoadingScreen(); }));
  EXPECT_EQ(Requests(Protocol::TokenPagePath), 1u);
  AppSettings::SetPassword(std::nullopt);
}

// What the reloads of the first load (the five lists) found: how many there
// were, and how many found a client already made.
struct FirstLoadReloads {
  std::atomic<int> all{0};
  std::atomic<int> withClient{0};
};

// A root controller that notes each reload into `reloads`, waiting for the
// main thread as the program's root does.
std::shared_ptr<MelodeckTest::FakeMainViewController> ClientNotingRoot(
    const std::shared_ptr<FirstLoadReloads>& reloads) {
  constexpr int kLists = 5;
  auto controller = std::make_shared<MelodeckTest::FakeMainViewController>();
  controller->OnEveryReload([reloads](Member) {
    Foundation::NSRunLoop::Main().InvokeAndWait([&] {
      if (++reloads->all <= kLists && AppState::CurrentAccount()) ++reloads->withClient;
    });
  });
  return controller;
}

// The lists come from the database first: the stored account's sign-in (and
// the network library it opens) waits until the first load has ended.
TEST_F(BaseViewControllerTest, TheStoredAccountSignsInOnceTheFirstLoadHasEnded) {
  ASSERT_TRUE(ImportLibrary());
  AppState::SetCurrentAccount(nullptr);
  AppSettings::SetUserName(Service().Account());
  AppSettings::SetPassword(Service().Password());
  const auto reloads = std::make_shared<FirstLoadReloads>();
  AppState::SetRootController(ClientNotingRoot(reloads));
  const std::size_t signInsBefore = Requests(Protocol::TokenPagePath);
  auto screen = std::make_shared<SongViewController>();
  ShowInNavigation(screen);
  ASSERT_TRUE(PumpUntil([&] { return !screen->LoadingScreen(); }));
  EXPECT_GE(reloads->all, 5);
  EXPECT_EQ(reloads->withClient, 0);
  ASSERT_TRUE(PumpUntil([] { return AppState::CurrentAccount() && AppState::CurrentAccount()->IsSignedIn(); }, 20s));
  EXPECT_EQ(Requests(Protocol::TokenPagePath), signInsBefore + 1);
  AppState::SetRootController(nullptr);
  AppSettings::SetPassword(std::nullopt);
}

// The app begins to stop (its main queue stops) while the first load runs:
// the stored-account sign-in queued at the load's end makes no client and
// sends nothing, as the pool still runs its queued items during the stop.
std::shared_ptr<MelodeckTest::FakeMainViewController> StoppingRoot() {
  auto controller = std::make_shared<MelodeckTest::FakeMainViewController>();
  controller->On(Member::ReloadSongs, [] { Foundation::NSRunLoop::Main().Stop(); });
  return controller;
}

TEST_F(BaseViewControllerTest, AStoredSignInLeftQueuedAsTheAppStopsDoesNothing) {
  ASSERT_TRUE(ImportLibrary());
  AppState::SetCurrentAccount(nullptr);
  AppSettings::SetUserName(Service().Account());
  AppSettings::SetPassword(Service().Password());
  AppState::SetRootController(StoppingRoot());
  const std::size_t signInsBefore = Requests(Protocol::TokenPagePath);
  auto screen = std::make_shared<SongViewController>();
  ShowInNavigation(screen);
  ASSERT_TRUE(MelodeckTest::Eventually([] { return !BaseViewController::StoredSignInRunning(); }));
  EXPECT_EQ(AppState::CurrentAccount(), nullptr);
  EXPECT_EQ(Requests(Protocol::TokenPagePath), signInsBefore);
  Foundation::NSRunLoop::Main().Reset();
  AppState::SetRootController(nullptr);
  AppSettings::SetPassword(std::nullopt);
}

// The user pulls to refresh while the search shows its results: the songs the
// refresh brings in that match are found, not only the songs found before.
TEST_F(BaseViewControllerTest, ARefreshWhileResultsAreShownSearchesTheNewList) {
  ASSERT_TRUE(ImportLibrary());
  const auto tabs = std::make_shared<MelodeckTest::FiveTabs>();
  AppState::SetRootController(tabs->root);
  ShowLoadedTab(tabs->songs);
  auto& screen = *tabs->songs;
  screen.SearchDelegate().SetDelay(0s);
  const auto found = [&] {
    std::vector<std::string> titles;
    for (const auto& song : screen.TableSource()->Results()) titles.push_back(song->Title);
    return titles;
  };
  TypeSearch(screen, "zebra");
  ASSERT_TRUE(PumpUntil([&] { return found() == std::vector<std::string>{"Zebra Crossing"}; }));

  Service().PutSong({{"id", "s8"}, {"title", "Zebra Stripes"}, {"artist", "Bright Eyes"},
                     {"artist_key", "bright eyes"}, {"album", "Crossings"}, {"genre", "Rock"}, {"track", 2}});
  Pull(screen, 70);
  ASSERT_TRUE(screen.Reloading());
  ASSERT_TRUE(PumpUntil([&] { return !screen.Reloading(); }, 20s));
  ASSERT_TRUE(PumpUntil([] {
    const auto all = AppState::AllSongs();
    return std::any_of(all.begin(), all.end(), [](const auto& song) { return song->Title == "Zebra Stripes"; });
  }));
  EXPECT_TRUE(PumpUntil([&] { return found() == std::vector<std::string>{"Zebra Crossing", "Zebra Stripes"}; }));
  EXPECT_TRUE(screen.TableSource()->IsSearching());
  EXPECT_EQ(screen.TableView()->NumberOfRowsInSection(0), static_cast<int>(found().size()));
  AppState::SetRootController(nullptr);
}

// A refresh that only changes a song (no song is new) shows it changed in
// the songs list and its search.
TEST_F(BaseViewControllerTest, ARefreshThatChangesASongShowsItInTheSongsListAndItsSearch) {
  ASSERT_TRUE(ImportLibrary());
  const auto tabs = std::make_shared<MelodeckTest::FiveTabs>();
  AppState::SetRootController(tabs->root);
  ShowLoadedTab(tabs->songs);
  auto& screen = *tabs->songs;
  const auto shown = [&] { return MelodeckTest::ShownTexts(*screen.TableView()); };
  const auto before = shown();
  ASSERT_EQ(std::count(before.begin(), before.end(), "Zebra Crossing"), 1);

  Service().PutSong({{"id", "s7"}, {"title", "Zebra Lines"}, {"artist", "Bright Eyes"},
                     {"artist_key", "bright eyes"}, {"album", "Crossings"}, {"genre", "Rock"}, {"track", 1}});
  Pull(screen, 70);
  ASSERT_TRUE(screen.Reloading());
  ASSERT_TRUE(PumpUntil([&] { return !screen.Reloading(); }, 20s));
  ui_.Settle();
  const auto texts = shown();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Zebra Lines"), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Zebra Crossing"), 0);

  screen.SearchDelegate().SetDelay(0s);
  TypeSearch(screen, "lines");
  EXPECT_TRUE(PumpUntil([&] {
    std::vector<std::string> titles;
    for (const auto& song : screen.TableSource()->Results()) titles.push_back(song->Title);
    return titles == std::vector<std::string>{"Zebra Lines"};
  }));
  AppState::SetRootController(nullptr);
}

// The library in pages of two songs, the account stored with its password,
// no client yet: the first list screen's sign-in makes one and its first
// import reads four pages.
class SessionEndingTest : public BaseViewControllerTest {
 protected:
  MelodeckTest::MusicServiceOptions ServiceOptions() const override {
    auto options = ListScreenFixture::ServiceOptions();
    options.PageSize = 2;
    return options;
  }
  void SetUp() override {
    BaseViewControllerTest::SetUp();
    AppSettings::SetUserName(Service().Account());
    AppSettings::SetPassword(Service().Password());
    setenv("MELODECK_SERVICE_URL", Service().BaseUrl().c_str(), 1);
    UIKit::UIAlertView::ResetShownAlerts();
    tabs_ = std::make_shared<MelodeckTest::FiveTabs>();
    AppState::SetRootController(tabs_->root);
  }
  void TearDown() override {
    if (const auto client = std::dynamic_pointer_cast<MusicService>(AppState::CurrentAccount())) {
      client->WaitForRefreshes();
    }
    AppState::SetRootController(nullptr);
    AppSettings::SetPassword(std::nullopt);
    BaseViewControllerTest::TearDown();
  }
  // The songs tab shown; once its stored-account sign-in and first import
  // have come to `ended`, the client.
  std::shared_ptr<MusicService> FirstImport(const std::function<bool()>& ended) {
    ShowLoadedTab(tabs_->songs);
    EXPECT_TRUE(PumpUntil([] { return AppState::CurrentAccount() != nullptr; }, 20s));
    const auto client = std::dynamic_pointer_cast<MusicService>(AppState::CurrentAccount());
    if (!client) return nullptr;
    EXPECT_TRUE(PumpUntil([&] { return ended() && !client->LibraryRefreshBusy(); }, 30s));
    return client;
  }
  // Library pages refused for an ended session (a sign-in that first tries
  // a session kept from an earlier test meets a refused status request).
  std::size_t RefusedPages() {
    const auto log = Service().RequestLog();
    return static_cast<std::size_t>(std::count_if(log.begin(), log.end(), [](const auto& request) {
      return request.Status == 401 && request.Path.starts_with("/library/songs");
    }));
  }
  static std::size_t SongCount() { return AppState::AllSongs().size(); }

  std::shared_ptr<MelodeckTest::FiveTabs> tabs_;
};

// The service ends the session before the second page: the client signs in
// again with the stored account and reads on from that page; a later pull
// works as it should.
TEST_F(SessionEndingTest, AnEndedSessionDuringTheFirstImportSignsInAgainAndReadsOn) {
  Service().AddFault("expire-session:on=page,skip=1,count=1");
  const auto client = FirstImport([&] { return AppSettings::LibraryVersion() == Service().LibraryState(); });
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(RefusedPages(), 1u);
  EXPECT_EQ(Requests(Protocol::SignInFormPath), 2u);
  EXPECT_TRUE(PumpUntil([] { return SongCount() == 7; }));
  EXPECT_EQ(AppSettings::LibraryVersion(), Service().LibraryState());

  Service().PutSong({{"id", "s9"}, {"title", "Late Arrival"}});
  auto& screen = *tabs_->songs;
  Pull(screen, 70);
  ASSERT_TRUE(PumpUntil([&] { return !screen.Reloading() && !client->LibraryRefreshBusy(); }, 20s));
  EXPECT_TRUE(PumpUntil([] { return SongCount() == 8; }));
  EXPECT_EQ(RefusedPages(), 1u);
  EXPECT_TRUE(UIKit::UIAlertView::ShownAlerts().empty());
}

// When signing in again fails, the user is told once with the alert the
// songs' stream uses, the songs imported before stay, and the next pull,
// with the service well again, signs in again and reads the whole library.
TEST_F(SessionEndingTest, AFailedSignInAgainSaysSoAndLosesNothing) {
  Service().AddFault("expire-session:on=page,skip=1,count=1");
  Service().AddFault("http-error:on=signin,skip=1,count=1");
  const auto client = FirstImport([] { return !UIKit::UIAlertView::ShownAlerts().empty(); });
  ASSERT_NE(client, nullptr);
  ui_.Settle();
  const auto shown = UIKit::UIAlertView::ShownAlerts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown.front()->Message(), ServiceTexts::SessionEndedAlertMessage);
  EXPECT_TRUE(PumpUntil([] { return SongCount() == 2; }));
  EXPECT_EQ(AppSettings::LibraryVersion(), 0);
  for (const auto& alert : UIKit::UIAlertView::VisibleAlerts()) alert->DismissWithClickedButtonIndex(0, false);

  auto& screen = *tabs_->songs;
  Pull(screen, 70);
  ASSERT_TRUE(PumpUntil([&] { return !screen.Reloading() && !client->LibraryRefreshBusy(); }, 20s));
  EXPECT_TRUE(PumpUntil([] { return SongCount() == 7; }));
  EXPECT_EQ(AppSettings::LibraryVersion(), Service().LibraryState());
  EXPECT_EQ(UIKit::UIAlertView::ShownAlerts().size(), 1u);
}

// Removes the song at the service, as another device of the account would.
void RemoveAtService(MelodeckTest::MusicServiceFixture& service, const std::string& songId) {
  Net::HttpRequest request;
  request.Url = service.BaseUrl() + std::string(Protocol::RemovePath) + service.SignIn().SessionToken;
  request.Method = Net::HttpMethod::Post;
  request.Headers.Add("Content-Type", std::string(ServiceTexts::FormContentType));
  const Net::FormField field{std::string(Protocol::FormValueField),
                             nlohmann::json{{Protocol::SongIdsMember, {songId}}}.dump()};
  request.Body = Net::EncodeForm(std::span(&field, 1));
  MusicServiceBase::Http().Send(request);
}

// A song removed at the service goes from the lists, with its album and
// artist that nothing else holds and its offline copy, at the first whole
// read once it has read every page: a read cut short removes nothing.
TEST_F(BaseViewControllerTest, AWholeReadRemovesWhatTheServiceNoLongerLists) {
  ASSERT_TRUE(ImportLibrary());
  const auto tabs = std::make_shared<MelodeckTest::FiveTabs>();
  AppState::SetRootController(tabs->root);
  ShowLoadedTab(tabs->songs);
  auto& songs = *tabs->songs;
  const auto hasAlbum = [](std::string_view title) {
    for (const auto& group : AppState::AlbumSections()) {
      for (const auto& album : group.Members) {
        if (album->Title == title) return true;
      }
    }
    return false;
  };
  const auto has = [](UIKit::UITableView& table, std::string_view text) {
    const auto texts = MelodeckTest::ShownTexts(table);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  };
  ASSERT_TRUE(has(*songs.TableView(), "2 Steps"));
  ASSERT_TRUE(hasAlbum("Numbers"));
  Song removed;
  removed.Id = "s3";
  const auto offlineCopy = SongFilePath(AppState::OfflineFolder(), removed);
  { std::ofstream(offlineCopy) << "bytes"; }
  const auto pull = [&] {
    Pull(songs, 70);
    ASSERT_TRUE(PumpUntil([&] { return !songs.Reloading(); }, 20s));
    ui_.Settle();
  };

  RemoveAtService(Service(), "s3");
  pull();  // an update: the removed song is simply not listed
  EXPECT_TRUE(has(*songs.TableView(), "2 Steps"));

  AppSettings::SetLastWholeRead(Foundation::DateTime::UtcNow().AddDays(-8));
  RemoveAtService(Service(), "s6");  // a new state, so that the library is read
  Service().AddFault("malformed-json:on=page,count=1");
  pull();
  for (const auto& alert : UIKit::UIAlertView::VisibleAlerts()) alert->DismissWithClickedButtonIndex(0, false);
  EXPECT_TRUE(has(*songs.TableView(), "2 Steps"));
  EXPECT_TRUE(std::filesystem::exists(offlineCopy));

  pull();
  ASSERT_TRUE(PumpUntil([&] { return !has(*songs.TableView(), "2 Steps"); }));
  EXPECT_FALSE(has(*songs.TableView(), "apple Orchard"));
  EXPECT_TRUE(has(*songs.TableView(), "Zebra Crossing"));
  EXPECT_FALSE(hasAlbum("Numbers"));
  EXPECT_TRUE(hasAlbum("Crossings"));
  EXPECT_FALSE(std::filesystem::exists(offlineCopy));
  const auto artists = AppState::ArtistSections();
  for (const auto& group : artists) {
    for (const auto& artist : group.Members) EXPECT_NE(artist->Name, "99 Lanterns");
  }
  EXPECT_GT(AppSettings::LastWholeRead(), Foundation::DateTime::UtcNow().AddDays(-1));
  AppState::SetRootController(nullptr);
}

}  // namespace
}  // namespace Melodeck
