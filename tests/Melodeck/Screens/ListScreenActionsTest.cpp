// The song pop-up's actions on the five list screens over an imported
// library, tapped as a person does: removals after the confirmation (also
// while searching, and a section's last row) with the other tabs following,
// add to a playlist through the picker (also one found by searching in it),
// a new playlist, play and play next, each against a service that confirms
// and one that refuses; then the available-offline switches of a group and
// of a song.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Core/Model/SongFilePath.h"
#include "Melodeck/Core/Orm/LibraryDatabase.h"
#include "Melodeck/Core/Service/ServiceProtocol.h"
#include "Melodeck/Core/ServiceAddress.h"
#include "Melodeck/Playback/InstallDownloadQueue.h"
#include "Melodeck/Playback/OfflineManager.h"
#include "Melodeck/Playback/PlayQueue.h"
#include "Melodeck/Screens/AlbumViewController.h"
#include "Melodeck/Screens/ArtistDialogViewController.h"
#include "Melodeck/Screens/GenreViewController.h"
#include "Melodeck/Screens/OfflineSwitchWorker.h"
#include "Melodeck/Screens/PlaylistViewController.h"
#include "Melodeck/Screens/PopUpAvailableOfflineView.h"
#include "Melodeck/Screens/PopUpMiniPopUp.h"
#include "Melodeck/Screens/ScreenTexts.h"
#include "Melodeck/Screens/SongViewController.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UILabel.h"
#include "tests/Melodeck/Screens/FiveTabs.h"
#include "tests/Melodeck/Screens/ListScreenFixture.h"
#include "tests/support/FakeDownloadQueue.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RowAccessory.h"
#include "tests/support/SignedInClient.h"

namespace Melodeck {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using MelodeckTest::PumpUntil;
using MelodeckTest::Shown;
using MelodeckTest::ShownRows;
using Ids = std::set<std::string>;

using MelodeckTest::FiveTabs;

// Every tab's rows, in tab order.
using AllShown = std::vector<ShownRows>;

// `shown` without the rows whose text is in `gone`, and without titled
// sections left empty (the one untitled section of search results or
// playlists stays).
ShownRows Without(const ShownRows& shown, const std::set<std::string>& gone) {
  ShownRows kept;
  for (const auto& [title, rows] : shown) {
    std::vector<std::string> left;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(left), [&](const auto& row) { return !gone.count(row); });
    if (!left.empty() || title.empty()) kept.emplace_back(title, left);
  }
  return kept;
}

// Every tab's sections in title order: a removal may move a section whose
// first row went (the caches order sections by their first member).
AllShown BySectionTitle(AllShown shown) {
  for (auto& tab : shown) std::stable_sort(tab.begin(), tab.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return shown;
}

class ListScreenActionsTest : public MelodeckTest::ListScreenFixture {
 protected:
  void SetUp() override {
    ListScreenFixture::SetUp();
    ASSERT_TRUE(ImportLibrary());
    AppState::SetRootController(tabs_->root);
    AppState::SetDownloadQueue(downloads_);
    AppState::RebuildCaches(true);
  }
  void TearDown() override {
    PumpUntil([] { return OfflineSwitchWorker::Shared().Idle(); });
    UIKit::UIAlertView::ResetShownAlerts();
    if (navigation_) navigation_->View()->RemoveFromSuperview();
    AppState::SetRootController(nullptr);
    AppState::SetDownloadQueue(nullptr);
    Melodeck::PlayQueue::Shared().Reset();
    ListScreenFixture::TearDown();
  }

  // A fresh start for the next case of a table: new tabs over a new import,
  // from a new service when the last case edited the service's library.
  void Fresh(bool newService) {
    TearDown();
    if (newService) RestartService();
    tabs_ = std::make_shared<FiveTabs>();
    downloads_ = std::make_shared<MelodeckTest::FakeDownloadQueue>();
    SetUp();
  }

  // Shows tab `index` in the window, loaded.
  std::shared_ptr<BaseViewController> ShowTab(std::int32_t index) {
    return ShowLoadedTab(tabs_->Tab(index));
  }

  AllShown EveryTab() const {
    AllShown shown;
    for (const auto& screen : tabs_->All()) shown.push_back(Shown(*screen->TableView()));
    return shown;
  }

  // Scrolls the row showing `text` into view, as a person would, and taps
  // its accessory button.
  void TapAccessory(BaseViewController& screen, const std::string& text) {
    if (!TapRowAccessory(ui_, *screen.TableView(), text)) ADD_FAILURE() << "no accessory button on a row \"" << text << "\"";
  }

  // Opens the row's pop-up and taps the button titled `button`.
  void Act(BaseViewController& screen, const std::string& row, std::string_view button) {
    TapAccessory(screen, row);
    ASSERT_TRUE(screen.PopUp());
    ASSERT_EQ(screen.PopUp()->CurrentPhase(), PopUpView::Phase::Open);
    const auto target = ui_.FindByText(button);
    ASSERT_TRUE(target) << button;
    ui_.Tap(*target);
    ui_.Settle();
  }

  // Opens the row's pop-up and taps its switch `taps` times.
  void ToggleOffline(BaseViewController& screen, const std::string& row, int taps = 1) {
    TapAccessory(screen, row);
    ASSERT_TRUE(screen.PopUp());
    const auto& toggle = screen.PopUp()->Bubble()->OfflineRow()->Switch();
    for (int i = 0; i < taps; ++i) ui_.Tap(*toggle);
    ASSERT_TRUE(PumpUntil([] { return OfflineSwitchWorker::Shared().Idle(); }));
    ui_.Settle();
    EXPECT_EQ(screen.PopUp()->CurrentPhase(), PopUpView::Phase::Open);
    ui_.TapAt({5, 5});  // outside the bubble: closes it
    ui_.Settle();
  }

  // Waits for an edit's reply: the table or an alert changes.
  void WaitForEdit(const std::function<bool()>& done) { EXPECT_TRUE(PumpUntil(done, 20s)); ui_.Settle(); }

  void RefuseEdits() { Service().AddFault("http-error:on=edit"); }
  std::size_t EditRequests(std::string_view path) {
    const std::string wanted(path.substr(0, path.find('?')));
    const auto log = Service().RequestLog();
    return std::count_if(log.begin(), log.end(), [&](const auto& request) { return request.Path == wanted; });
  }

  static UIKit::UIAlertView* OnlyAlert() {
    const auto shown = UIKit::UIAlertView::ShownAlerts();
    return shown.size() == 1 ? shown.front().get() : nullptr;
  }

  std::shared_ptr<FiveTabs> tabs_ = std::make_shared<FiveTabs>();
  std::shared_ptr<MelodeckTest::FakeDownloadQueue> downloads_ = std::make_shared<MelodeckTest::FakeDownloadQueue>();
};

// --- Removals, add to playlist, new playlist ------------------------------------

TEST_F(ListScreenActionsTest, ARemovalAsksAndThenEveryTabFollowsOrAFailureChangesNothing) {
  const struct {
    std::int32_t tab;
    std::string row;
    std::string_view question;
    std::string search;  // searched for before the removal; empty: not searching
    std::vector<std::set<std::string>> gone;  // per tab, in tab order
  } cases[] = {
      // The only artist under "B": its section goes too, and so does the
      // genre only its song had.
      {0, "Bright Eyes", ScreenTexts::ConfirmRemoveArtist, "",
       {{"Bright Eyes"}, {"Crossings"}, {}, {"Rock"}, {"Zebra Crossing"}}},
      {1, "Numbers", ScreenTexts::ConfirmRemoveAlbum, "", {{"99 Lanterns"}, {"Numbers"}, {}, {}, {"2 Steps"}}},
      {2, "Evening", ScreenTexts::ConfirmRemovePlaylist, "", {{}, {}, {"Evening"}, {}, {}}},
      {4, "Zebra Crossing", ScreenTexts::ConfirmRemoveSong, "", {{}, {}, {}, {}, {"Zebra Crossing"}}},
      {4, "2 Steps", ScreenTexts::ConfirmRemoveSong, "step", {{}, {}, {}, {}, {"2 Steps"}}},
  };
  for (const bool refused : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.row + (refused ? " (refused)" : " (confirmed)"));
      Fresh(true);
      if (HasFatalFailure()) return;
      if (refused) RefuseEdits();
      auto screen = ShowTab(c.tab);
      if (!c.search.empty()) {
        screen->SearchDelegate().SetDelay(0s);
        TypeSearch(*screen, c.search);
        ASSERT_TRUE(PumpUntil([&] { return Shown(*screen->TableView()) == ShownRows{{"", {c.row}}}; }));
      }
      const AllShown before = EveryTab();

      // Cancelled at the question: nothing is asked of the service.
      Act(*screen, c.row, ScreenTexts::PopUpRemove);
      ASSERT_TRUE(OnlyAlert());
      EXPECT_EQ(OnlyAlert()->Message(), c.question);
      OnlyAlert()->TapButton(0);
      ui_.Settle();
      EXPECT_EQ(EveryTab(), before);
      UIKit::UIAlertView::ResetShownAlerts();

      Act(*screen, c.row, ScreenTexts::PopUpRemove);
      ASSERT_TRUE(OnlyAlert());
      OnlyAlert()->TapButton(1);
      if (refused) {
        WaitForEdit([] { return UIKit::UIAlertView::ShownAlerts().size() == 2; });
        const auto alerts = UIKit::UIAlertView::ShownAlerts();
        ASSERT_EQ(alerts.size(), 2u);
        EXPECT_EQ(alerts[1]->Title(), ScreenTexts::FailureTitle);
        EXPECT_EQ(EveryTab(), before);
        continue;
      }
      AllShown expected;
      for (std::size_t tab = 0; tab < before.size(); ++tab) expected.push_back(Without(before[tab], c.gone[tab]));
      expected = BySectionTitle(expected);
      WaitForEdit([&] { return BySectionTitle(EveryTab()) == expected; });
      EXPECT_EQ(BySectionTitle(EveryTab()), expected);
      EXPECT_EQ(UIKit::UIAlertView::ShownAlerts().size(), 1u);
    }
  }
}

TEST_F(ListScreenActionsTest, AddToPlaylistGoesThroughThePickerAndReportsOnlyAFailure) {
  const struct {
    std::int32_t tab;
    std::string row;
    std::size_t added;  // songs the playlist gains
  } cases[] = {{0, "\u00c9lodie", 2}, {1, "Crossings", 1}, {3, "Jazz", 2}, {4, "apple Orchard", 1}};
  for (const bool refused : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.row + (refused ? " (refused)" : " (confirmed)"));
      Fresh(true);
      if (HasFatalFailure()) return;
      if (refused) RefuseEdits();
      auto screen = ShowTab(c.tab);
      const auto entries = [] {
        return LibraryDatabase::Instance()->ExecuteScalar<std::int64_t>(
            "SELECT COUNT(*) FROM \"PlaylistEntry\" JOIN \"Playlist\" ON \"Playlist\".\"Id\" = "
            "\"PlaylistEntry\".\"PlaylistId\" WHERE \"Playlist\".\"Name\" = 'Evening'");
      };
      const std::int64_t before = entries();
      Act(*screen, c.row, ScreenTexts::PopUpAddToPlaylist);

      // The picker: no accessory, no bar buttons, no loading header.
      const auto picker = std::dynamic_pointer_cast<PlaylistViewController>(navigation_->ViewControllers().back());
      ASSERT_TRUE(picker);
      EXPECT_TRUE(picker->PickMode());
      EXPECT_FALSE(picker->Reloading());
      EXPECT_FALSE(picker->NavigationItem()->LeftBarButtonItem());
      EXPECT_FALSE(picker->NavigationItem()->RightBarButtonItem());
      for (const auto& cell : picker->TableView()->VisibleCells()) {
        EXPECT_EQ(cell->AccessoryType(), UIKit::UITableViewCellAccessoryType::None);
      }
      UIKit::UITableViewCell* evening = nullptr;
      for (const auto& cell : picker->TableView()->VisibleCells()) {
        if (cell->TextLabel()->Text() == "Evening") {
          evening = cell.get();
        }
      }
      ASSERT_TRUE(evening);
      ui_.Tap(*evening);
      ui_.Settle();
      EXPECT_EQ(navigation_->TopViewController(), screen.get());
      if (refused) {
        WaitForEdit([] { return !UIKit::UIAlertView::ShownAlerts().empty(); });
        ASSERT_TRUE(OnlyAlert());
        EXPECT_EQ(OnlyAlert()->Title(), ScreenTexts::FailureTitle);
        EXPECT_EQ(entries(), before);
      } else {
        WaitForEdit([&] { return entries() == before + static_cast<std::int64_t>(c.added); });
        EXPECT_EQ(entries(), before + static_cast<std::int64_t>(c.added));
        EXPECT_TRUE(UIKit::UIAlertView::ShownAlerts().empty());
      }
    }
  }
}

TEST_F(ListScreenActionsTest, APlaylistFoundBySearchingThePickerTakesTheSong) {
  auto screen = ShowTab(4);
  const auto entries = [] {
    return LibraryDatabase::Instance()->ExecuteScalar<std::int64_t>(
        "SELECT COUNT(*) FROM \"PlaylistEntry\" JOIN \"Playlist\" ON \"Playlist\".\"Id\" = "
        "\"PlaylistEntry\".\"PlaylistId\" WHERE \"Playlist\".\"Name\" = 'Evening'");
  };
  const std::int64_t before = entries();
  Act(*screen, "apple Orchard", ScreenTexts::PopUpAddToPlaylist);
  const auto picker = std::dynamic_pointer_cast<PlaylistViewController>(navigation_->ViewControllers().back());
  ASSERT_TRUE(picker);
  picker->SearchDelegate().SetDelay(0s);
  TypeSearch(*picker, "EVEN");
  ASSERT_TRUE(PumpUntil([&] { return picker->TableSource()->IsSearching(); }));
  ui_.Settle();
  EXPECT_EQ(Shown(*picker->TableView()), (ShownRows{{"", {"Evening"}}}));

  ui_.Tap(*picker->TableView()->CellForRowAtIndexPath({0, 0}));
  ui_.Settle();
  EXPECT_EQ(navigation_->TopViewController(), screen.get()) << "the picker closed";
  EXPECT_FALSE(picker->TableSource()->IsSearching()) << "the search ended";
  WaitForEdit([&] { return entries() == before + 1; });
  EXPECT_EQ(entries(), before + 1);
  EXPECT_TRUE(UIKit::UIAlertView::ShownAlerts().empty());
}

TEST_F(ListScreenActionsTest, GoingBackFromThePickerAddsNothing) {
  auto screen = ShowTab(0);
  Act(*screen, "Zo\u00eb", ScreenTexts::PopUpAddToPlaylist);
  ASSERT_EQ(navigation_->ViewControllers().size(), 2u);
  navigation_->PopViewControllerAnimated(false);
  ui_.Settle();
  EXPECT_EQ(EditRequests(Protocol::AddToPlaylistPath), 0u);
  EXPECT_TRUE(UIKit::UIAlertView::ShownAlerts().empty());
}

TEST_F(ListScreenActionsTest, ANewPlaylistFromASongShowsInThePlaylistsTabOrAFailureIsTold) {
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused" : "confirmed");
    Fresh(true);
    if (HasFatalFailure()) return;
    if (refused) RefuseEdits();
    auto screen = ShowTab(4);
    const ShownRows before = Shown(*tabs_->playlists->TableView());
    Act(*screen, "Zebra Crossing", ScreenTexts::PopUpNewPlaylist);
    if (refused) {
      WaitForEdit([] { return !UIKit::UIAlertView::ShownAlerts().empty(); });
      ASSERT_TRUE(OnlyAlert());
      EXPECT_EQ(OnlyAlert()->Message(), ScreenTexts::NewPlaylistFailed);
      EXPECT_EQ(Shown(*tabs_->playlists->TableView()), before);
    } else {
      WaitForEdit([&] { return Shown(*tabs_->playlists->TableView()) != before; });
      const ShownRows after = Shown(*tabs_->playlists->TableView());
      ASSERT_EQ(after.size(), 1u);
      EXPECT_EQ(after[0].second.size(), before[0].second.size() + 1);
      EXPECT_TRUE(UIKit::UIAlertView::ShownAlerts().empty());
    }
  }
}

// --- Offline switches ---------------------------------------------------------------

class OfflineSwitchTest : public ListScreenActionsTest {
 protected:
  void SetUp() override {
    ListScreenActionsTest::SetUp();
    // s1 and s2 have offline copies; s6 and s7 have a stray file of the same
    // name that no switch may delete, as they are not downloaded.
    std::filesystem::create_directories(AppState::OfflineFolder());
    for (const auto& song : AppState::AllSongs()) {
      const bool downloaded = song->Id == "s1" || song->Id == "s2";
      song->IsDownloaded = downloaded;
      if (downloaded || song->Id == "s6" || song->Id == "s7") {
        std::ofstream(SongFilePath(AppState::OfflineFolder(), *song)) << "mp3";
      }
    }
    LibraryDatabase::Instance()->Execute("UPDATE \"Song\" SET \"IsDownloaded\" = (\"Id\" IN ('s1', 's2'))");
  }

  struct Flags {
    bool AvailableOffline;
    bool IsDownloaded;
    bool operator==(const Flags&) const = default;
  };
  static std::map<std::string, Flags> InDatabase() {
    std::map<std::string, Flags> flags;
    for (const auto& song : LibraryDatabase::Instance()->Query<Song>("SELECT * FROM \"Song\"")) {
      flags[song->Id] = {song->AvailableOffline, song->IsDownloaded};
    }
    return flags;
  }
  static std::map<std::string, Flags> InMemory() {
    std::map<std::string, Flags> flags;
    for (const auto& song : AppState::AllSongs()) flags[song->Id] = {song->AvailableOffline, song->IsDownloaded};
    return flags;
  }
  static bool FileThere(const std::string& id) {
    for (const auto& song : AppState::AllSongs()) {
      if (song->Id == id) return std::filesystem::exists(SongFilePath(AppState::OfflineFolder(), *song));
    }
    return false;
  }
};

TEST_F(OfflineSwitchTest, OnMarksAndQueuesOnlyTheUndownloadedOffClearsAndDeletesOnlyDownloadedCopies) {
  const Ids downloaded = {"s1"s, "s2"s};
  const struct {
    std::int32_t tab;
    std::string row;
    Ids songs;  // the group's songs
    std::string groupTable;
  } cases[] = {
      {0, "\u00c9lodie", {"s1"s, "s6"s}, "Artist"},
      {1, "Crossings", {"s7"}, "Album"},
      {2, "Road trip", {"s1"s, "s7"s}, "Playlist"},
      {3, "Jazz", {"s1"s, "s6"s}, "Genre"},
      {4, "apple Orchard", {"s6"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    Fresh(false);
    if (HasFatalFailure()) return;
    auto screen = ShowTab(c.tab);
    const auto before = InDatabase();

    ToggleOffline(*screen, c.row);
    std::map<std::string, Flags> expected = before;
    std::vector<std::pair<std::string, int>> queued;
    for (const auto& id : c.songs) {
      expected[id].AvailableOffline = true;
      if (!downloaded.count(id)) queued.emplace_back(id, -1);
    }
    EXPECT_EQ(InDatabase(), expected);
    EXPECT_EQ(InMemory(), expected);
    auto enqueued = downloads_->Enqueued();
    std::sort(enqueued.begin(), enqueued.end());
    EXPECT_EQ(enqueued, queued);
    if (!c.groupTable.empty()) {
      EXPECT_EQ(LibraryDatabase::Instance()->ExecuteScalar<std::int64_t>(
                    "SELECT COUNT(*) FROM \"" + c.groupTable + "\" WHERE \"AvailableOffline\" = 1"),
                1);
    }

    ToggleOffline(*screen, c.row);
    for (const auto& id : c.songs) expected[id] = {false, false};
    EXPECT_EQ(InDatabase(), expected);
    EXPECT_EQ(InMemory(), expected);
    for (const auto& id : c.songs) EXPECT_EQ(FileThere(id), !downloaded.count(id)) << id;
    EXPECT_TRUE(FileThere("s2") || c.songs.count("s2"));
    if (!c.groupTable.empty()) {
      EXPECT_EQ(LibraryDatabase::Instance()->ExecuteScalar<std::int64_t>(
                    "SELECT COUNT(*) FROM \"" + c.groupTable + "\" WHERE \"AvailableOffline\" = 1"),
                0);
    }
  }
}

TEST_F(OfflineSwitchTest, QuickOnOffOnEndsOn) {
  for (const std::int32_t tab : {0, 4}) {
    SCOPED_TRACE(tab);
    Fresh(false);
    if (HasFatalFailure()) return;
    auto screen = ShowTab(tab);
    ToggleOffline(*screen, tab == 0 ? "Bright Eyes" : "Zebra Crossing", 3);
    EXPECT_EQ(InDatabase()["s7"], (Flags{true, false}));
    EXPECT_EQ(InMemory()["s7"], (Flags{true, false}));
  }
}

TEST_F(OfflineSwitchTest, ADownloadedSongSwitchedOffLosesItsCopyAndTurnsDarkGrey) {
  auto screen = ShowTab(4);
  const auto colourOf = [&] {
    for (const auto& cell : screen->TableView()->VisibleCells()) {
      if (cell->TextLabel()->Text() == "Caf\u00e9 Society") return cell->TextLabel()->TextColor();
    }
    return UIKit::UIColorPtr();
  };
  screen->RefreshOnMainThread();
  ui_.Settle();
  EXPECT_EQ(colourOf(), UIKit::UIColor::BlackColor());
  // Downloaded, the switch starts on: one tap switches it off.
  ToggleOffline(*screen, "Caf\u00e9 Society");
  EXPECT_EQ(colourOf(), UIKit::UIColor::DarkGrayColor());
  EXPECT_EQ(InDatabase()["s1"], (Flags{false, false}));
  EXPECT_EQ(InMemory()["s1"], (Flags{false, false}));
  EXPECT_FALSE(FileThere("s1"));
  EXPECT_TRUE(downloads_->Enqueued().empty());
}

// --- Offline copies through the real download queue --------------------------------

// The switches over the program's download queue, fetching from the service.
class OfflineCopyTest : public ListScreenActionsTest {
 protected:
  void SetUp() override {
    ListScreenActionsTest::SetUp();
    // Nothing of an earlier test's downloads.
    for (const auto& folder : {AppState::OfflineFolder(), AppState::CacheFolder()}) {
      for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
    }
    // Songs are fetched with the session's cookie: a client that went through
    // the sign-in exchange.
    ServiceAddress::SetBaseUrl(Service().BaseUrl());
    AppState::SetCurrentAccount(MelodeckTest::SignInClient(Service()));
    offline_ = InstallDownloadQueue();
  }
  void TearDown() override {
    WaitForDownloads();
    offline_.reset();  // joins its worker
    AppSettings::SetPassword(std::nullopt);
    ServiceAddress::SetBaseUrl(std::nullopt);
    ListScreenActionsTest::TearDown();
  }

  // The queue is empty and its worker has ended.
  void WaitForDownloads() const {
    EXPECT_TRUE(PumpUntil([&] { return offline_->QueueCount() == 0 && !offline_->WorkerRunning(); }, 30s));
  }
  static std::shared_ptr<Song> LibrarySong(const std::string& id) {
    for (const auto& song : AppState::AllSongs()) {
      if (song->Id == id) return song;
    }
    return nullptr;
  }
  std::size_t MediaRequests() {
    const auto log = Service().RequestLog();
    return std::count_if(log.begin(), log.end(), [](const auto& request) { return request.Path.starts_with("/media/"); });
  }
  std::vector<std::byte> ServedBytes(const std::string& id) { return MelodeckTest::ReadFileBytes(Service().SongFile(id)); }
  static std::filesystem::path OfflineFile(const Song& song) { return SongFilePath(AppState::OfflineFolder(), song); }
  static bool DownloadedInDatabase(const std::string& id) {
    return LibraryDatabase::Instance()->ExecuteScalar<std::int64_t>(
               "SELECT \"IsDownloaded\" FROM \"Song\" WHERE \"Id\" = ?", id) == 1;
  }
  // s7 downloaded in this run, as the play queue fetches the song after the
  // one playing: its whole cache file is on disk.
  void DownloadZebraCrossing() {
    const auto song = LibrarySong("s7");
    offline_->Enqueue(song, 0);
    WaitForDownloads();
    ASSERT_TRUE(song->IsCached);
  }

  std::shared_ptr<OfflineManager> offline_;
};

TEST_F(OfflineCopyTest, ASongDownloadedInThisRunSwitchedOfflineIsCopiedFromItsCacheFile) {
  DownloadZebraCrossing();
  const auto song = LibrarySong("s7");
  auto screen = ShowTab(4);
  ToggleOffline(*screen, "Zebra Crossing");
  WaitForDownloads();
  EXPECT_TRUE(song->IsDownloaded);
  EXPECT_TRUE(DownloadedInDatabase("s7"));
  EXPECT_EQ(MelodeckTest::ReadFileBytes(OfflineFile(*song)), ServedBytes("s7"));
  EXPECT_FALSE(std::filesystem::exists(SongFilePath(AppState::CacheFolder(), *song))) << "moved, not kept twice";
  EXPECT_EQ(MediaRequests(), 1u) << "copied from the cache file, not downloaded again";
}

// The last run marked s6 and s7 available offline and ended before their
// copies were made (s7's copy has gone since); s1's copy is there. The
// stored account's sign-in at start fetches the two missing ones only.
TEST_F(OfflineCopyTest, SongsMarkedOfflineWithoutACopyAreFetchedAtTheNextStart) {
  std::filesystem::create_directories(AppState::OfflineFolder());
  std::ofstream(OfflineFile(*LibrarySong("s1"))) << "kept";
  LibraryDatabase::Instance()->Execute(
      "UPDATE \"Song\" SET \"AvailableOffline\" = (\"Id\" IN ('s1', 's6', 's7')), \"IsDownloaded\" = (\"Id\" IN ('s1', "
      "'s7'))");
  AppState::RebuildCaches(true);
  AppState::SetCurrentAccount(nullptr);
  AppSettings::SetUserName(Service().Account());
  AppSettings::SetPassword(Service().Password());
  const std::size_t before = MediaRequests();
  auto screen = ShowTab(4);
  ASSERT_TRUE(PumpUntil([] { return AppState::CurrentAccount() && AppState::CurrentAccount()->IsSignedIn(); }, 20s));
  ASSERT_TRUE(PumpUntil([&] { return MediaRequests() == before + 2 && !offline_->WorkerRunning(); }, 30s));
  for (const std::string id : {"s6", "s7"}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(LibrarySong(id)->IsDownloaded);
    EXPECT_TRUE(DownloadedInDatabase(id));
    EXPECT_EQ(MelodeckTest::ReadFileBytes(OfflineFile(*LibrarySong(id))), ServedBytes(id));
  }
  std::ifstream kept(OfflineFile(*LibrarySong("s1")));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
}

// A crash between the copy and the row's update left a file at the offline
// name. One with the song's bytes is the copy: it stays as it is. Any other
// is replaced whole, so a reader of the old file still reads it to its end.
TEST_F(OfflineCopyTest, ALeftoverOfflineFileIsKeptWhenWholeAndReplacedWholeOtherwise) {
  auto song = LibrarySong("s7");
  const auto served = ServedBytes("s7");
  ASSERT_GT(served.size(), 1000u);
  const auto Leave = [&](std::span<const std::byte> bytes) {
    std::filesystem::create_directories(AppState::OfflineFolder());
    std::ofstream(OfflineFile(*song), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  };
  const auto SwitchOn = [&] {
    auto screen = ShowTab(4);
    ToggleOffline(*screen, "Zebra Crossing");
    WaitForDownloads();
    EXPECT_TRUE(song->IsDownloaded);
    EXPECT_TRUE(DownloadedInDatabase("s7"));
  };

  Leave(served);
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
  std::filesystem::last_write_time(OfflineFile(*song), old);
  SwitchOn();
  EXPECT_EQ(std::filesystem::last_write_time(OfflineFile(*song)), old) << "the whole copy stays as it is";
  EXPECT_EQ(MelodeckTest::ReadFileBytes(OfflineFile(*song)), served);

  Fresh(false);
  if (HasFatalFailure()) return;
  song = LibrarySong("s7");
  Leave(std::span(served).first(served.size() / 2));
  std::ifstream reader(OfflineFile(*song), std::ios::binary);
  SwitchOn();
  EXPECT_EQ(MelodeckTest::ReadFileBytes(OfflineFile(*song)), served);
  const std::string read(std::istreambuf_iterator<char>(reader), {});
  EXPECT_EQ(read.size(), served.size() / 2) << "the old file was replaced, not rewritten";
}

// --- Play ----------------------------------------------------------------------------

TEST_F(ListScreenActionsTest, PlayQueuesTheGroupsSongsAndPlayNextTheSong) {
  const struct {
    std::int32_t tab;
    std::string row;
    std::string_view button;
    std::string firstUp;  // the current or next song's id afterwards
  } cases[] = {
      {0, "Bright Eyes", ScreenTexts::PopUpPlay, "s7"},
      {1, "Crossings", ScreenTexts::PopUpPlay, "s7"},
      {2, "Evening", ScreenTexts::PopUpPlay, "s2"},
      {3, "Rock", ScreenTexts::PopUpPlay, "s7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    auto screen = ShowTab(c.tab);
    Act(*screen, c.row, c.button);
    ASSERT_TRUE(PumpUntil([&] { return AppState::CurrentSong() && AppState::CurrentSong()->Id == c.firstUp; }));
  }
  auto songs = ShowTab(4);
  Act(*songs, "2 Steps", ScreenTexts::PopUpPlayNext);
  ASSERT_TRUE(PumpUntil([] { return Melodeck::PlayQueue::Shared().NextSong() && Melodeck::PlayQueue::Shared().NextSong()->Id == "s3"; }));
}

}  // namespace
}  // namespace Melodeck
