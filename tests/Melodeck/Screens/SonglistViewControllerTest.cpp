// The song lists opened from the albums, genres and playlists tabs, driven
// with taps: their rows and order, the cells, a tap that plays the list from
// that song in row order, the player button while a song is current, the
// remote-control stop, next and previous, and the album list against its
// reference picture; an artist's albums with and without the all-songs row,
// opening their lists, and their rows' pop-up actions.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Core/Orm/LibraryDatabase.h"
#include "Melodeck/Playback/PlayQueue.h"
#include "Melodeck/Screens/ArtistAlbumViewController.h"
#include "Melodeck/Screens/DefaultAlbumImage.h"
#include "Melodeck/Screens/MusicSectionView.h"
#include "Melodeck/Screens/OfflineSwitchWorker.h"
#include "Melodeck/Screens/PlaylistViewController.h"
#include "Melodeck/Screens/PopUpAvailableOfflineView.h"
#include "Melodeck/Screens/PopUpMiniPopUp.h"
#include "Melodeck/Screens/ScreenTexts.h"
#include "Melodeck/Screens/SonglistViewController.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIEvent.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UINavigationItem.h"
#include "tests/Melodeck/Screens/FiveTabs.h"
#include "tests/Melodeck/Screens/ListScreenFixture.h"
#include "tests/support/ReferenceImage.h"
#include "tests/support/RowAccessory.h"

namespace Melodeck {
namespace {

using MelodeckTest::PumpUntil;
using MelodeckTest::ShownTexts;
using Titles = std::vector<std::string>;

const std::filesystem::path kReferences = std::filesystem::path(MELODECK_SOURCE_DIR) / "tests/Melodeck/Screens/reference";

// Ada's album "Tens" has tracks 1, 2 and 10 (listed 1, 10, 2), and she has
// another album; the playlist lists its songs out of title order.
constexpr const char* kLibrary = R"({
  "library_state": 1,
  "songs": [
    {"id": "t1", "title": "Morning", "artist": "Ada", "artist_key": "ada", "album": "Tens", "genre": "Folk", "track": 1,
     "art": "absolute"},
    {"id": "t2", "title": "Afternoon", "artist": "Ada", "artist_key": "ada", "album": "Tens", "genre": "Folk", "track": 2},
    {"id": "t10", "title": "Night", "artist": "Ada", "artist_key": "ada", "album": "Tens", "genre": "Folk", "track": 10},
    {"id": "o1", "title": "Borrowed", "artist": "Ada", "artist_key": "ada", "album": "Others", "genre": "Rock", "track": 1},
    {"id": "b1", "title": "Coda", "artist": "Ben", "artist_key": "ben", "album": "Elsewhere", "genre": "Folk", "track": 1}
  ],
  "playlists": [{"id": "p1", "title": "Mix", "songs": ["t10", "b1", "t1"]}]
})";

// Each test gets a fresh fixture. It serves the library described by ServiceOptions and imports it
// into the database. It patches the track numbers and the download flag, then installs the five
// tabs as root. CompilationSonglistTest swaps the library by overriding ServiceOptions alone.
class SonglistViewControllerTest : public MelodeckTest::ListScreenFixture {
 protected:
  MelodeckTest::MusicServiceOptions ServiceOptions() const override {
    return MelodeckTest::MusicServiceOptions::Described(kLibrary);
  }
  void SetUp() override {
    ListScreenFixture::SetUp();
    // A fatal failure here stops SetUp, and gtest then skips the test body, so no test runs
    // against a half-imported library.
    ASSERT_TRUE(ImportLibrary());
    // The import does not keep track numbers yet: they are written here.
    // Night is downloaded.
    LibraryDatabase::Instance()->Execute(
        "UPDATE \"Song\" SET \"Track\" = CASE \"Id\" WHEN 't2' THEN 2 WHEN 't10' THEN 10 ELSE 1 END, "
        "\"IsDownloaded\" = (\"Id\" = 't10')");
    // The ELSE branch above gives every other song, o1 and b1 included, track 1. Only Night gets
    // IsDownloaded true, since the comparison holds for 't10' alone. The caches are rebuilt after
    // that UPDATE, so they are made from the patched rows.
    AppState::SetRootController(tabs_->root);
    AppState::RebuildCaches(true);
  }
  void TearDown() override {
    // The navigation controller is optional because a test may never open a screen; its view is
    // taken out of the window before the root is cleared.
    if (navigation_) navigation_->View()->RemoveFromSuperview();
    AppState::SetRootController(nullptr);
    // Clearing the queue and the current song matters for the next test: the player button check
    // expects no song to be current on entry.
    Melodeck::PlayQueue::Shared().Reset();
    AppState::SetCurrentSong(nullptr);
    ListScreenFixture::TearDown();
  }

  // Shows tab `index`, loaded, in the window.
  std::shared_ptr<BaseViewController> ShowTab(std::int32_t index) {
    // Answers the tab's controller, so a test can reach its table view or pop-up afterwards.
    return ShowLoadedTab(tabs_->Tab(index));
  }

  // Taps the row that shows `text` (the first found) and answers the
  // screen it opened.
  template <typename Screen = SonglistViewController>
  Screen* Open(const std::string& text) {
    const auto label = ui_.FindByText(text);
    // A text that is not on screen gives nullptr instead of a tap, which callers catch with
    // ASSERT_NE.
    if (!label) return nullptr;
    ui_.Tap(*label);
    // Settling lets the push finish before the top controller is read. The dynamic_cast also gives
    // nullptr when the screen on top is not a Screen.
    ui_.Settle();
    return dynamic_cast<Screen*>(navigation_->TopViewController());
  }

  // The titles of the album rows in the window, top to bottom.
  Titles AlbumRows() const {
    auto rows = ui_.FindAll<MusicSectionView>();
    // The row's origin is converted into window coordinates, so rows from different sections
    // compare by their real height on screen.
    const auto top = [](const auto& row) { return row->ConvertPointToView({0, 0}, nullptr).Y; };
    std::sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) { return top(a) < top(b); });
    Titles titles;
    for (const auto& row : rows) titles.push_back(row->TitleLabel()->Text());
    return titles;
  }

  // The queue from its start: the songs played before, the current one, the
  // prepared next one and the rest of the list.
  static Titles QueueInOrder() {
    Titles titles;
    // For example, tapping Night in "Tens" leaves Morning in the history, Night current, Afternoon
    // as the prepared next song and nothing pending, giving Morning, Night, Afternoon: the whole
    // list in row order.
    for (const auto& song : Melodeck::PlayQueue::Shared().History()) titles.push_back(song->Title);
    if (const auto current = AppState::CurrentSong()) titles.push_back(current->Title);
    if (const auto next = Melodeck::PlayQueue::Shared().NextSong()) titles.push_back(next->Title);
    for (const auto& song : Melodeck::PlayQueue::Shared().Pending()) titles.push_back(song->Title);
    return titles;
  }

  // Opens the pop-up of the album row titled `row`.
  void OpenPopUp(ArtistAlbumViewController& screen, const std::string& row) {
    for (const auto& view : ui_.FindAll<MusicSectionView>()) {
      // Every row with that title has its disclosure button tapped, not just the first.
      if (view->TitleLabel()->Text() == row) ui_.Tap(*view->DisclosureButton());
    }
    ui_.Settle();
    // ASSERTs inside a void helper only return from the helper, so callers check HasFatalFailure
    // before going on.
    ASSERT_TRUE(screen.PopUp());
    ASSERT_EQ(screen.PopUp()->CurrentPhase(), PopUpView::Phase::Open);
  }

  // Opens Ada's albums from the artists tab and taps the offline switch in
  // the pop-up of the album row titled `row`; waits for the switch's work.
  void SwitchAdasAlbumOffline(const std::string& row) {
    ShowTab(BaseViewController::Artists);
    auto* albums = Open<ArtistAlbumViewController>("Ada");
    ASSERT_NE(albums, nullptr);
    OpenPopUp(*albums, row);
    if (HasFatalFailure()) return;
    ui_.Tap(*albums->PopUp()->Bubble()->OfflineRow()->Switch());
    // The offline marking is done by the shared worker, so the test waits for it to go idle before
    // reading the database.
    ASSERT_TRUE(PumpUntil([] { return OfflineSwitchWorker::Shared().Idle(); }));
  }

  // Opens the pop-up of the album row titled `row` and taps `button`.
  void Act(ArtistAlbumViewController& screen, const std::string& row, std::string_view button) {
    OpenPopUp(screen, row);
    if (HasFatalFailure()) return;
    const auto target = ui_.FindByText(button);
    // The button text is streamed into the message so a failure names the missing pop-up action.
    ASSERT_TRUE(target) << button;
    ui_.Tap(*target);
    ui_.Settle();
  }

  // Built with the fixture, so each test gets its own tabs.
  std::shared_ptr<MelodeckTest::FiveTabs> tabs_ = std::make_shared<MelodeckTest::FiveTabs>();
};

// Whichever row is tapped, the queue holds the whole list. Songs above the tapped one land in the
// history, and songs below it become the next and pending songs.
TEST_F(SonglistViewControllerTest, ATappedRowOpensItsSongsAndATappedSongQueuesTheListInRowOrder) {
  const struct {
    std::int32_t tab;
    std::string row;
    Titles songs;
    int tapped;
  } cases[] = {
      // Track order as text: 1, 10, 2; Ada's other album stays out.
      {BaseViewController::Albums, "Tens", {"Morning", "Night", "Afternoon"}, 1},
      {BaseViewController::Genres, "Folk", {"Afternoon", "Coda", "Morning", "Night"}, 2},
      {BaseViewController::Playlists, "Mix", {"Night", "Coda", "Morning"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    ShowTab(c.tab);
    auto* list = Open(c.row);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->TabIndex(), c.tab);
    EXPECT_EQ(list->Root()->Caption(), c.row);
    ASSERT_EQ(ShownTexts(*list->TableView()), c.songs);

    ui_.Tap(*list->TableView()->CellForRowAtIndexPath({0, c.tapped}));
    ASSERT_TRUE(PumpUntil([&] {
      // The worker must also be idle, or the next and pending songs may not be filled in when the
      // queue is read.
      return AppState::CurrentSong() && AppState::CurrentSong()->Title == c.songs[c.tapped] && !Melodeck::PlayQueue::Shared().WorkerBusy();
    }));
    EXPECT_EQ(QueueInOrder(), c.songs);
    // Each case ends with no current song and an empty window, so the next case's tap starts a new
    // queue and its tab can be shown.
    Melodeck::PlayQueue::Shared().Reset();
    AppState::SetCurrentSong(nullptr);
    navigation_->View()->RemoveFromSuperview();
  }
}

TEST_F(SonglistViewControllerTest, ASongRowShowsTitleArtistAndDownloadStateWithoutAccessory) {
  ShowTab(BaseViewController::Albums);
  auto* list = Open("Tens");
  ASSERT_NE(list, nullptr);
  const struct {
    int row;
    std::string title;
    UIKit::UIColorPtr colour;
  } rows[] = {{0, "Morning", UIKit::UIColor::DarkGrayColor()}, {1, "Night", UIKit::UIColor::BlackColor()}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.title);
    const auto cell = list->TableView()->CellForRowAtIndexPath({0, row.row});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->TextLabel()->Text(), row.title);
    ASSERT_NE(cell->DetailTextLabel(), nullptr);
    EXPECT_EQ(cell->DetailTextLabel()->Text(), "Ada");
    EXPECT_EQ(cell->TextLabel()->TextColor(), row.colour);
    EXPECT_EQ(cell->AccessoryType(), UIKit::UITableViewCellAccessoryType::None);
  }
}

TEST_F(SonglistViewControllerTest, ThePlayerButtonShowsOnlyWhileASongIsCurrentAndStopChangesNothing) {
  ShowTab(BaseViewController::Albums);
  auto* list = Open("Tens");
  ASSERT_NE(list, nullptr);
  // No song is current yet, so there is no player button.
  EXPECT_EQ(list->NavigationItem()->RightBarButtonItem(), nullptr);

  ui_.Tap(*list->TableView()->CellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(PumpUntil([] { return AppState::CurrentSong() && !Melodeck::PlayQueue::Shared().WorkerBusy(); }));
  const Titles queued = QueueInOrder();
  // A remote stop must leave both the current song and the whole queue untouched.
  list->RemoteControlReceivedWithEvent(
      UIKit::UIEvent(UIKit::UIEventType::RemoteControl, UIKit::UIEventSubtype::RemoteControlStop, 0));
  ui_.Settle();
  EXPECT_EQ(AppState::CurrentSong()->Title, "Morning");
  EXPECT_EQ(QueueInOrder(), queued);

  // Back to the albums and in again: now the list offers the player.
  navigation_->PopViewControllerAnimated(false);
  ui_.Settle();
  // The list is opened anew, so the button is checked on a screen created while a song is current.
  list = Open("Tens");
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list->NavigationItem()->RightBarButtonItem(), nullptr);
}

TEST_F(SonglistViewControllerTest, RemoteNextAndPreviousMoveTheQueue) {
  ShowTab(BaseViewController::Albums);
  auto* list = Open("Tens");
  ASSERT_NE(list, nullptr);
  ui_.Tap(*list->TableView()->CellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(PumpUntil([] { return AppState::CurrentSong() && !Melodeck::PlayQueue::Shared().WorkerBusy(); }));
  // Each press is settled before the queue is awaited.
  const auto press = [&](UIKit::UIEventSubtype button) {
    list->RemoteControlReceivedWithEvent(UIKit::UIEvent(UIKit::UIEventType::RemoteControl, button, 0));
    ui_.Settle();
  };
  const struct {
    UIKit::UIEventSubtype button;
    std::string current;
  } presses[] = {{UIKit::UIEventSubtype::RemoteControlNextTrack, "Night"},
                 {UIKit::UIEventSubtype::RemoteControlNextTrack, "Afternoon"},
                 {UIKit::UIEventSubtype::RemoteControlPreviousTrack, "Night"}};
  for (const auto& p : presses) {
    SCOPED_TRACE(p.current);
    press(p.button);
    ASSERT_TRUE(PumpUntil([&] {
      return AppState::CurrentSong() && AppState::CurrentSong()->Title == p.current && !Melodeck::PlayQueue::Shared().WorkerBusy();
    }));
    EXPECT_EQ(QueueInOrder(), (Titles{"Morning", "Night", "Afternoon"}));
  }
}

TEST_F(SonglistViewControllerTest, AnAlbumListMatchesItsPicture) {
  ShowTab(BaseViewController::Albums);
  ASSERT_NE(Open("Tens"), nullptr);
  ui_.Settle();
  // The same screen is rendered at scale 2 and scale 1, and each is compared with its own
  // reference picture.
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui_.Render(2), kReferences / "album-songs@2x.png"));
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui_.Render(1), kReferences / "album-songs.png"));
}

TEST_F(SonglistViewControllerTest, AnArtistsAlbumsHaveTheAllSongsRowUnlessThereIsExactlyOneAndOpenTheirLists) {
  const struct {
    std::string artist;
    Titles rows;
    std::string tapped;
    Titles songs;
  } cases[] = {
      {"Ada", {"All songs", "Others", "Tens"}, "All songs", {"Afternoon", "Borrowed", "Morning", "Night"}},
      {"Ada", {"All songs", "Others", "Tens"}, "Tens", {"Morning", "Night", "Afternoon"}},
      {"Ben", {"Elsewhere"}, "Elsewhere", {"Coda"}},
  };
  ShowTab(BaseViewController::Artists);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.artist + " " + c.tapped);
    auto* albums = Open<ArtistAlbumViewController>(c.artist);
    ASSERT_NE(albums, nullptr);
    EXPECT_EQ(albums->Root()->Caption(), c.artist);
    EXPECT_EQ(AlbumRows(), c.rows);
    auto* list = Open(c.tapped);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Root()->Caption(), c.tapped);
    EXPECT_EQ(ShownTexts(*list->TableView()), c.songs);
    // Popping to the artists tab lets the next case find its artist row.
    navigation_->PopToRootViewControllerAnimated(false);
    ui_.Settle();
  }
}

TEST_F(SonglistViewControllerTest, AnAlbumRowsPopUpPlaysTheAlbumAndRemovesItAfterTheQuestion) {
  ShowTab(BaseViewController::Artists);
  auto* albums = Open<ArtistAlbumViewController>("Ada");
  ASSERT_NE(albums, nullptr);
  // Playing the album from its pop-up queues it in the same order as a tap on its first song
  // would.
  Act(*albums, "Tens", ScreenTexts::PopUpPlay);
  ASSERT_TRUE(PumpUntil([] { return AppState::CurrentSong() && !Melodeck::PlayQueue::Shared().WorkerBusy(); }));
  EXPECT_EQ(QueueInOrder(), (Titles{"Morning", "Night", "Afternoon"}));

  for (const bool refused : {true, false}) {
    SCOPED_TRACE(refused ? "refused" : "removed");
    // The recorded alerts are cleared per pass, so shown[0] is this pass's question.
    UIKit::UIAlertView::ResetShownAlerts();
    // This fault makes the service fail the edit, which turns the first pass into a refusal.
    if (refused) Service().AddFault("http-error:on=edit");
    Act(*albums, "Others", ScreenTexts::PopUpRemove);
    auto shown = UIKit::UIAlertView::ShownAlerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->Message(), ScreenTexts::ConfirmRemoveAlbum);
    // Button 1 goes ahead with the removal, as the second pass shows by losing the row.
    shown[0]->TapButton(1);
    if (refused) {
      ASSERT_TRUE(PumpUntil([] { return UIKit::UIAlertView::ShownAlerts().size() == 2; }));
      EXPECT_EQ(UIKit::UIAlertView::ShownAlerts()[1]->Message(), ScreenTexts::AlbumRemoveFailed);
      ui_.Settle();
      // After the failure alert the album is still listed.
      EXPECT_EQ(AlbumRows(), (Titles{"All songs", "Others", "Tens"}));
      Service().ClearFaults();
    } else {
      // Settling inside the condition lets the list reload between polls until the removed album's
      // row disappears.
      ASSERT_TRUE(PumpUntil([&] { ui_.Settle(); return AlbumRows().size() == 2; }));
      EXPECT_EQ(AlbumRows(), (Titles{"All songs", "Tens"}));
    }
  }
  UIKit::UIAlertView::ResetShownAlerts();
}

// Back on the tabs after removing an album from an artist's albums, the
// album and its songs are gone there too.
TEST_F(SonglistViewControllerTest, AnAlbumRemovedFromAnArtistsAlbumsLeavesEveryTab) {
  ShowTab(BaseViewController::Artists);
  const auto has = [](BaseViewController& tab, const std::string& text) {
    const auto rows = ShownTexts(*tab.TableView());
    return std::find(rows.begin(), rows.end(), text) != rows.end();
  };
  // Both must be present first, so their absence afterwards shows the removal and not a missing
  // row.
  ASSERT_TRUE(has(*tabs_->albums, "Others"));
  ASSERT_TRUE(has(*tabs_->songs, "Borrowed"));
  auto* albums = Open<ArtistAlbumViewController>("Ada");
  ASSERT_NE(albums, nullptr);
  UIKit::UIAlertView::ResetShownAlerts();
  Act(*albums, "Others", ScreenTexts::PopUpRemove);
  ASSERT_EQ(UIKit::UIAlertView::ShownAlerts().size(), 1u);
  UIKit::UIAlertView::ShownAlerts()[0]->TapButton(1);
  ASSERT_TRUE(PumpUntil([&] { ui_.Settle(); return AlbumRows().size() == 2; }));
  navigation_->PopToRootViewControllerAnimated(false);
  ui_.Settle();

  EXPECT_FALSE(has(*tabs_->albums, "Others"));
  EXPECT_FALSE(has(*tabs_->songs, "Borrowed"));
  // Only the removed album's songs go: Morning from Tens stays, and Ada keeps her artist row
  // because Tens is still hers.
  EXPECT_TRUE(has(*tabs_->songs, "Morning"));
  EXPECT_TRUE(has(*tabs_->artists, "Ada"));
  // Still one alert: the question, with no failure alert after it.
  EXPECT_EQ(UIKit::UIAlertView::ShownAlerts().size(), 1u);
  UIKit::UIAlertView::ResetShownAlerts();
}

TEST_F(SonglistViewControllerTest, AnAlbumRowsAddToPlaylistGoesThroughThePickerToTheService) {
  const struct {
    std::string row;
    std::vector<std::string> added;
  } cases[] = {{"Tens", {"t1", "t10", "t2"}}, {"All songs", {"o1", "t1", "t10", "t2"}}};
  ShowTab(BaseViewController::Artists);
  auto* albums = Open<ArtistAlbumViewController>("Ada");
  ASSERT_NE(albums, nullptr);
  // The songs on the service's playlist "Mix", sorted.
  const auto mix = [&] {
    std::vector<std::string> songs;
    // Reads the service's own copy of the library, so the check covers what reached the service,
    // not just local state.
    const nlohmann::json library = Service().Library();
    for (const auto& playlist : library.at("user_playlists")) {
      // A playlist with no items member adds nothing. Sorting below makes the service's order
      // irrelevant.
      if (playlist.at("title") != "Mix" || !playlist.contains("items")) continue;
      for (const auto& entry : playlist.at("items")) songs.push_back(entry.at("id"));
    }
    std::sort(songs.begin(), songs.end());
    return songs;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    // The expectation is taken from the service at the start of each case, so the second case
    // builds on what the first one added.
    std::vector<std::string> expected = mix();
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    std::sort(expected.begin(), expected.end());
    Act(*albums, c.row, ScreenTexts::PopUpAddToPlaylist);
    const auto picker = std::dynamic_pointer_cast<PlaylistViewController>(navigation_->ViewControllers().back());
    ASSERT_TRUE(picker);
    // Adding to a playlist pushes the playlist list in pick mode. Tapping Mix must pop back to the
    // albums.
    EXPECT_TRUE(picker->PickMode());
    const auto row = ui_.FindByText("Mix");
    ASSERT_TRUE(row);
    ui_.Tap(*row);
    ui_.Settle();
    EXPECT_EQ(navigation_->TopViewController(), albums);
    ASSERT_TRUE(PumpUntil([&] { return mix() == expected; }));
    EXPECT_TRUE(UIKit::UIAlertView::ShownAlerts().empty());
  }
}

TEST_F(SonglistViewControllerTest, AnArtistsAlbumsMatchTheirPicture) {
  ShowTab(BaseViewController::Artists);
  ASSERT_NE(Open<ArtistAlbumViewController>("Ada"), nullptr);
  // The albums' art arrives from the service.
  EXPECT_TRUE(PumpUntil([&] {
    ui_.Settle();
    for (const auto& row : ui_.FindAll<MusicSectionView>()) {
      // Only rows that have an art URL are waited for. In this library only Morning carries art.
      if (!row->ArtUrl().empty() && row->ArtView()->Image() == DefaultAlbumImage()) return false;
    }
    return true;
  }));
  ui_.Settle();
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui_.Render(2), kReferences / "artist-albums@2x.png"));
}

TEST_F(SonglistViewControllerTest, AnAlbumRowsOfflineSwitchMarksTheAlbumsSongs) {
  SwitchAdasAlbumOffline("Tens");
  if (HasFatalFailure()) return;
  std::vector<std::string> marked;
  {
    auto database = LibraryDatabase::Instance();
    for (const auto& song : database->Table<Song>().ToList()) {
      if (song->AvailableOffline) marked.push_back(song->Id);
    }
  }
  std::sort(marked.begin(), marked.end());
  // Exactly the album's three songs are marked; Ada's other album, Borrowed, is not.
  EXPECT_EQ(marked, (std::vector<std::string>{"t1", "t10", "t2"}));
}

// The album switched offline on an artist's albums shows as offline in the
// albums tab's pop-up too.
TEST_F(SonglistViewControllerTest, AnAlbumSwitchedOfflineThereShowsOnInTheAlbumsTab) {
  SwitchAdasAlbumOffline("Tens");
  if (HasFatalFailure()) return;
  ui_.TapAt({5, 5});  // outside the bubble: closes it
  ui_.Settle();

  auto tab = ShowTab(BaseViewController::Albums);
  // The albums tab has its own pop-up, so its switch reflects the stored offline state and not the
  // other screen's.
  ASSERT_TRUE(MelodeckTest::TapRowAccessory(ui_, *tab->TableView(), "Tens"));
  ui_.Settle();
  ASSERT_TRUE(tab->PopUp());
  EXPECT_TRUE(tab->PopUp()->Bubble()->OfflineRow()->Switch()->On());
}

TEST_F(SonglistViewControllerTest, AnArtistWithoutAlbumsHasOnlyTheAllSongsRow) {
  auto nobody = std::make_shared<Artist>();
  // No song in the library belongs to this artist.
  nobody->Id = 9999;
  nobody->Name = "Nobody";
  auto screen = ArtistAlbumViewController::ForArtist(nobody);
  // The screen is pushed on its own navigation controller without the tabs. TearDown removes its
  // view through navigation_.
  navigation_ = std::make_shared<UIKit::UINavigationController>(screen);
  delegate_->window->AddSubview(navigation_->View());
  ui_.Settle();
  EXPECT_EQ(AlbumRows(), Titles{"All songs"});
}

// A compilation: its album artist sings none of its songs.
constexpr const char* kCompilationLibrary = R"({
  "library_state": 1,
  "songs": [
    {"id": "c1", "title": "Duet", "artist": "Cy", "artist_key": "cy", "album_artist": "Various",
     "album_artist_key": "various", "album": "Sampler", "genre": "Jazz", "track": 1},
    {"id": "c2", "title": "Echo", "artist": "Dee", "artist_key": "dee", "album_artist": "Various",
     "album_artist_key": "various", "album": "Sampler", "genre": "Jazz", "track": 1}
  ]
})";

// Inherits the whole fixture and changes only the library it serves.
class CompilationSonglistTest : public SonglistViewControllerTest {
 protected:
  MelodeckTest::MusicServiceOptions ServiceOptions() const override {
    return MelodeckTest::MusicServiceOptions::Described(kCompilationLibrary);
  }
};

TEST_F(CompilationSonglistTest, ACompilationListsAndPlaysEverySongWhoeverSingsIt) {
  // Both songs have track 1, and this order is expected from both the albums tab and the album
  // artist's albums.
  const Titles songs = {"Duet", "Echo"};
  for (const bool fromAlbumArtist : {false, true}) {
    SCOPED_TRACE(fromAlbumArtist ? "from its album artist's albums" : "from the albums tab");
    ShowTab(fromAlbumArtist ? BaseViewController::Artists : BaseViewController::Albums);
    if (fromAlbumArtist) {
      // Various sings none of the songs but still gets an artist row whose albums include Sampler.
      ASSERT_NE(Open<ArtistAlbumViewController>("Various"), nullptr);
    }
    auto* list = Open("Sampler");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(ShownTexts(*list->TableView()), songs);
    // Row 1 is Echo. Duet lands in the history, so the queue is still the whole album.
    ui_.Tap(*list->TableView()->CellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(PumpUntil([] { return AppState::CurrentSong() && !Melodeck::PlayQueue::Shared().WorkerBusy(); }));
    EXPECT_EQ(AppState::CurrentSong()->Title, "Echo");
    EXPECT_EQ(QueueInOrder(), songs);
    Melodeck::PlayQueue::Shared().Reset();
    AppState::SetCurrentSong(nullptr);
    navigation_->View()->RemoveFromSuperview();
  }

  // The album row's pop-up plays it from its first song.
  auto tab = ShowTab(BaseViewController::Albums);
  ASSERT_TRUE(MelodeckTest::TapRowAccessory(ui_, *tab->TableView(), "Sampler"));
  // The pop-up plays from the album's first song, Duet, not from a tapped row.
  ui_.Tap(*ui_.FindByText(ScreenTexts::PopUpPlay));
  ASSERT_TRUE(PumpUntil([] { return AppState::CurrentSong() && !Melodeck::PlayQueue::Shared().WorkerBusy(); }));
  EXPECT_EQ(AppState::CurrentSong()->Title, "Duet");
  EXPECT_EQ(QueueInOrder(), songs);
}

}  // namespace
}  // namespace Melodeck
