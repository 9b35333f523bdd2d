// The artists, albums, genres and playlists tabs over an imported library:
// sections, titles and index as the tables show them, their searches, the
// playlist picker, an album cell that is reused before its old art arrives,
// and each tab against its reference picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Core/Model/Album.h"
#include "Melodeck/Screens/AlbumArtLoader.h"
#include "Melodeck/Screens/AlbumCell.h"
#include "Melodeck/Screens/AlbumViewController.h"
#include "Melodeck/Screens/ArtistDialogViewController.h"
#include "Melodeck/Screens/DefaultAlbumImage.h"
#include "Melodeck/Screens/GenreViewController.h"
#include "Melodeck/Screens/PlaylistViewController.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UINavigationItem.h"
#include "tests/Melodeck/Screens/ListScreenFixture.h"
#include "tests/support/ReferenceImage.h"

namespace Melodeck {
namespace {

using namespace std::chrono_literals;
using MelodeckTest::PumpUntil;
using MelodeckTest::Shown;
using MelodeckTest::ShownRows;
using Rows = std::vector<std::string>;

// Reference pictures are read from the source tree, not the build tree; each tab's file name gets
// ".png" for the scale-1 render and "@2x.png" for the scale-2 render.
const std::filesystem::path kReferences = std::filesystem::path(MELODECK_SOURCE_DIR) / "tests/Melodeck/Screens/reference";

// Every test here starts over an imported library, so the counts and names the tests expect come
// from that import.
class LibraryTabsTest : public MelodeckTest::ListScreenFixture {
 protected:
  void SetUp() override {
    ListScreenFixture::SetUp();
    // A fatal failure in SetUp means the test body is never run, so no test meets an empty or
    // half-imported library.
    ASSERT_TRUE(ImportLibrary());
  }

  // Arguments are taken by value and passed on to the screen's constructor, so
  // `ShowLoaded<PlaylistViewController>(true)` would build a picker.
  template <typename Screen, typename... Args>
  std::shared_ptr<Screen> ShowLoaded(Args... args) {
    auto screen = std::make_shared<Screen>(args...);
    ShowInNavigation(screen);
    screen->RefreshOnMainThread();
    // The loading screen goes once the refresh has filled the table; settling afterwards lets the
    // table lay out its rows before anything reads them.
    PumpUntil([&] { return !screen->LoadingScreen(); });
    ui_.Settle();
    return screen;
  }

  // Types `text` (filtering at every key) and waits until the table shows
  // `found` as the results; returns what it shows then.
  ShownRows Search(BaseViewController& screen, const std::string& text, const Rows& found) {
    // With no delay, each key filters at once instead of after a pause, so the wait below only
    // depends on the table.
    screen.SearchDelegate().SetDelay(0s);
    // The bar is cleared first because a test may search the same screen several times; without
    // it, the new text would be appended to the last search.
    screen.SearchBar()->SetText("");
    TypeSearch(screen, text);
    const ShownRows expected = {{"", found}};
    // The wait's result is not asserted; the caller's EXPECT_EQ on the returned rows reports what
    // the table showed instead.
    PumpUntil([&] { return Shown(*screen.TableView()) == expected; });
    return Shown(*screen.TableView());
  }
};

// Besides the search cases, the sections are checked: "99 Lanterns" goes under "#", and "Élodie"
// goes under "E" with the unaccented letters.
TEST_F(LibraryTabsTest, ArtistsLeaveOutTheNamelessAndAreFoundByNameOrKey) {
  auto screen = ShowLoaded<ArtistDialogViewController>();
  const ShownRows expected = {{"#", {"99 Lanterns"}}, {"B", {"Bright Eyes"}}, {"E", {"\u00c9lodie"}}, {"Z", {"Zo\u00eb"}}};
  EXPECT_EQ(Shown(*screen->TableView()), expected);
  // Outside a search, the index lists exactly the section titles; during a search it is empty
  // (checked in the loop).
  EXPECT_EQ(screen->TableView()->VisibleSectionIndexTitles(), (Rows{"#", "B", "E", "Z"}));
  const struct {
    std::string typed;
    Rows found;
  } cases[] = {
      {"ZO\u00cb", {"Zo\u00eb"}},      // by name, in capitals
      {"zoe", {"Zo\u00eb"}},           // by key
      {"ELODIE", {"\u00c9lodie"}},     // by key, in capitals
      {"e\u0301lo", {"\u00c9lodie"}},  // decomposed input
      {"nobody", {}},
  };
  // Every case searches the same screen in turn; Search clears the bar before each one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // "nobody" still gives one untitled section, only with no rows, not an empty table.
    EXPECT_EQ(Search(*screen, c.typed, c.found), (ShownRows{{"", c.found}}));
    EXPECT_TRUE(screen->TableView()->VisibleSectionIndexTitles().empty());
  }
}

TEST_F(LibraryTabsTest, AlbumsShowOneTitleUnderTwoArtistsAndSearchByTitle) {
  auto screen = ShowLoaded<AlbumViewController>();
  const auto shown = Shown(*screen->TableView());
  ASSERT_FALSE(shown.empty());
  std::size_t greatest = 0;
  // The two "Greatest" albums are counted over every section, since their artists may place them
  // in different sections.
  for (const auto& [title, rows] : shown) greatest += std::count(rows.begin(), rows.end(), "Greatest");
  EXPECT_EQ(greatest, 2u);
  for (const auto& [title, rows] : shown) EXPECT_EQ(std::count(rows.begin(), rows.end(), ""), 0) << title;
  // Rows are 75 high, and the first cell is an AlbumCell, the one that shows art.
  EXPECT_EQ(screen->TableView()->RowHeight(), 75);
  const auto cell = screen->TableView()->CellForRowAtIndexPath({0, 0});
  EXPECT_NE(std::dynamic_pointer_cast<AlbumCell>(cell), nullptr);

  EXPECT_EQ(Search(*screen, "GREAT", {"Greatest", "Greatest"}), (ShownRows{{"", {"Greatest", "Greatest"}}}));
  std::size_t albums = 0;
  // The total is summed over every cached album section, to compare with the single section shown
  // below.
  for (const auto& group : AppState::AlbumSections()) albums += group.Members.size();
  // Five backspaces delete the five letters of "GREAT". The bar is then empty, and the table shows
  // every album in one section, not the titled sections.
  ui_.Backspace();
  ui_.Backspace();
  ui_.Backspace();
  ui_.Backspace();
  ui_.Backspace();
  ASSERT_TRUE(PumpUntil([&] { return screen->TableView()->NumberOfRowsInSection(0) == static_cast<int>(albums); }));
  EXPECT_EQ(screen->TableView()->NumberOfSections(), 1);
}

TEST_F(LibraryTabsTest, GenresAreListedAndSearched) {
  auto screen = ShowLoaded<GenreViewController>();
  const auto shown = Shown(*screen->TableView());
  Rows names;
  for (const auto& [title, rows] : shown) names.insert(names.end(), rows.begin(), rows.end());
  EXPECT_EQ(std::count(names.begin(), names.end(), "Jazz"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Pop"), 1);
  EXPECT_EQ(Search(*screen, "JA", {"Jazz"}), (ShownRows{{"", {"Jazz"}}}));
}

// Playlists come in a single untitled section with no index. Rows carry a detail disclosure
// button, and the bar has a left button.
TEST_F(LibraryTabsTest, PlaylistsAreOneSectionWithoutAnIndex) {
  auto screen = ShowLoaded<PlaylistViewController>();
  EXPECT_EQ(Shown(*screen->TableView()), (ShownRows{{"", {"Evening", "Recently added", "Road trip", "Top rated"}}}));
  EXPECT_TRUE(screen->TableView()->VisibleSectionIndexTitles().empty());
  EXPECT_EQ(screen->TableView()->CellForRowAtIndexPath({0, 0})->AccessoryType(),
            UIKit::UITableViewCellAccessoryType::DetailDisclosureButton);
  EXPECT_NE(screen->NavigationItem()->LeftBarButtonItem(), nullptr);
  EXPECT_EQ(Search(*screen, "ROAD", {"Road trip"}), (ShownRows{{"", {"Road trip"}}}));
}

// Passing true makes a picker. It is pushed from the artists screen and must show as loaded, with
// no loading header and no bar buttons.
TEST_F(LibraryTabsTest, ThePickerReportsATappedPlaylistAndNothingWhenLeftByBack) {
  auto songs = ShowLoaded<ArtistDialogViewController>();
  std::vector<std::string> picked;
  auto picker = std::make_shared<PlaylistViewController>(true);
  picker->SetPlaylistPicked([&](const std::shared_ptr<Playlist>& playlist) { picked.push_back(playlist->Name); });
  songs->PushOrPresent(picker);
  ui_.Settle();
  EXPECT_TRUE(picker->Loaded());
  EXPECT_FALSE(picker->Reloading());
  EXPECT_EQ(picker->NavigationItem()->LeftBarButtonItem(), nullptr);
  EXPECT_EQ(picker->NavigationItem()->RightBarButtonItem(), nullptr);
  picker->RefreshOnMainThread();
  ui_.Settle();
  EXPECT_EQ(picker->TableView()->CellForRowAtIndexPath({0, 2})->AccessoryType(),
            UIKit::UITableViewCellAccessoryType::None);
  // Index paths are section then row: row 2 of the one section is "Road trip".
  ui_.Tap(*picker->TableView()->CellForRowAtIndexPath({0, 2}));
  EXPECT_EQ(picked, (Rows{"Road trip"}));
  // Tapping a playlist both reports it and takes the navigation back to the screen that pushed the
  // picker.
  EXPECT_EQ(navigation_->TopViewController(), songs.get());

  auto second = std::make_shared<PlaylistViewController>(true);
  second->SetPlaylistPicked([&](const std::shared_ptr<Playlist>& playlist) { picked.push_back(playlist->Name); });
  songs->PushOrPresent(second);
  ui_.Settle();
  // Leaving by back with no tap must not call the callback, so `picked` keeps only the first pick.
  navigation_->PopViewControllerAnimated(false);
  ui_.Settle();
  EXPECT_EQ(picked.size(), 1u);
}

// Stands in for the art loader's later call: the cell now shows another
// album, so art for the address it asked first changes nothing.
TEST_F(LibraryTabsTest, AReusedAlbumCellIgnoresLateArtOfItsOldAlbum) {
  Album first;
  first.Title = "First";
  first.ArtUrl = "http://127.0.0.1:1/art/first=s";
  Album second;
  second.Title = "Second";
  auto cell = UIKit::MakeView<AlbumCell>("AlbumRow");
  cell->UpdateCell(first);
  const std::string firstUrl = cell->ArtUrl();
  // The cell asks for the album's art at its own size (kArtSize), not for the raw ArtUrl.
  EXPECT_EQ(firstUrl, first.GetArtUrl(AlbumCell::kArtSize));
  cell->UpdateCell(second);
  // The second album has no art address, so the reused cell holds an empty one.
  EXPECT_EQ(cell->ArtUrl(), "");
  // This arrival names the first album's address. Because it differs from the cell's current
  // address, the default image and the new title stay.
  cell->UpdatedImage(firstUrl);
  EXPECT_EQ(cell->ImageView()->Image(), DefaultAlbumImage());
  EXPECT_EQ(cell->TextLabel()->Text(), "Second");
}

// Art requests the service has seen, by path.
std::map<std::string, int> ArtAsked(const MelodeckTest::MusicServiceFixture& service) {
  // Paths are counted, so a repeated request shows as a count above one.
  std::map<std::string, int> asked;
  for (const auto& request : service.RequestLog()) {
    if (request.Path.starts_with("/art/")) ++asked[request.Path];
  }
  return asked;
}

TEST_F(LibraryTabsTest, ArtThatFailsIsAskedForOnceHoweverOftenItsRowIsDrawn) {
  // Every art request now fails. The log is cleared so only this test's requests are counted.
  Service().AddFault("http-error:on=art");
  Service().ClearRequestLog();
  auto screen = ShowLoaded<AlbumViewController>();
  const auto idle = [] { return AlbumArtLoader::Shared().RunningDownloads() == 0; };
  // Idleness alone is not enough: it holds before the first request starts, so the wait also needs
  // one art request in the log.
  ASSERT_TRUE(PumpUntil([&] { return idle() && !ArtAsked(Service()).empty(); }));
  // Pending main-thread work is run too, so replies to the failed requests have been handled
  // before counting.
  MelodeckTest::PumpUntilIdle();
  const auto first = ArtAsked(Service());
  for (const auto& [path, count] : first) EXPECT_EQ(count, 1) << path;

  // The rows drawn again and again, as scrolling and reloads do.
  for (int i = 0; i < 5; ++i) {
    // Each reload redraws every visible cell and would ask for art again if a failure were not
    // kept.
    screen->TableView()->ReloadData();
    ui_.Settle();
    ASSERT_TRUE(PumpUntil(idle));
    MelodeckTest::PumpUntilIdle();
  }
  // Equal maps mean no new path and no higher count after five redraws.
  EXPECT_EQ(ArtAsked(Service()), first);

  AlbumArtLoader::Purge();
}

TEST_F(LibraryTabsTest, EachTabMatchesItsPicture) {
  const struct {
    std::string file;
    std::function<std::shared_ptr<BaseViewController>()> make;
  } tabs[] = {
      {"artists-tab", [] { return std::make_shared<ArtistDialogViewController>(); }},
      {"albums-tab", [] { return std::make_shared<AlbumViewController>(); }},
      {"genres-tab", [] { return std::make_shared<GenreViewController>(); }},
      {"playlists-tab", [] { return std::make_shared<PlaylistViewController>(); }},
  };
  for (const auto& tab : tabs) {
    SCOPED_TRACE(tab.file);
    auto screen = tab.make();
    ShowInNavigation(screen);
    screen->RefreshOnMainThread();
    // ASSERT here ends the whole test, not only this tab.
    ASSERT_TRUE(PumpUntil([&] { return !screen->LoadingScreen(); }));
    // The albums' art arrives from the service.
    ui_.Settle();
    // This waits up to 20 seconds for every visible album cell that has an art address to show
    // something other than the default image. Cells without an address, and cells that are not
    // album cells, do not hold up the wait.
    EXPECT_TRUE(PumpUntil([&] {
      for (const auto& cell : screen->TableView()->VisibleCells()) {
        const auto album = std::dynamic_pointer_cast<AlbumCell>(cell);
        if (album && !album->ArtUrl().empty() && album->ImageView()->Image() == DefaultAlbumImage()) return false;
      }
      return true;
    }, 20s));
    ui_.Settle();
    EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui_.Render(1), kReferences / (tab.file + ".png")));
    EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui_.Render(2), kReferences / (tab.file + "@2x.png")));
    // The navigation view is taken out of the window so the next tab is drawn without this one
    // under it.
    navigation_->View()->RemoveFromSuperview();
  }
}

}  // namespace
}  // namespace Melodeck
