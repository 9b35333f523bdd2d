// The songs screen over an imported library: its sections, titles and index
// as the table shows them, the search as a person types it (capitals,
// accents, decomposed input, no match, empty text, Cancel, a row tap), the
// debounce on the manual clock and a late result after the search ended.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Screens/PopUp/PopUpView.h"
#include "Melodeck/Screens/Lists/SongViewController.h"
#include "Platform/Foundation/ThreadPool.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableViewCell.h"
#include "tests/Melodeck/Screens/Lists/ListScreenFixture.h"
#include "tests/support/ReferenceImage.h"

namespace Melodeck {
namespace {

using namespace std::chrono_literals;
using MelodeckTest::PumpUntil;

// Notes each filter the debounce starts: its text and when.
class RecordingSongs : public SongViewController {
 public:
  // One FilterSearch call: its text and the clock's time when it came.
  struct Filter {
    std::string Text;
    Foundation::MonoTime At;
  };
  // Records the call before running the base filter, so the time noted is when the filter began.
  void FilterSearch(const std::string& text) override {
    filters.push_back({text, Foundation::CurrentClock().Now()});
    SongViewController::FilterSearch(text);
  }
  std::vector<Filter> filters;
};

// Every test here starts with the fixture library imported; a failed import stops the test in
// SetUp.
class SongViewControllerTest : public MelodeckTest::ListScreenFixture {
 protected:
  void SetUp() override {
    ListScreenFixture::SetUp();
    ASSERT_TRUE(ImportLibrary());
  }

  std::shared_ptr<RecordingSongs> ShowSongs() {
    auto screen = std::make_shared<RecordingSongs>();
    ShowInNavigation(screen);
    screen->RefreshOnMainThread();
    // Until the first cache load ends, the loading screen takes the taps.
    EXPECT_TRUE(PumpUntil([&] { return !screen->LoadingScreen(); }));
    ui_.Settle();
    return screen;
  }

  // Titles of the table source's current search results, in their order.
  static std::vector<std::string> ResultTitles(const SongViewController& screen) {
    std::vector<std::string> titles;
    for (const auto& song : screen.TableSource()->Results()) titles.push_back(song->Title);
    return titles;
  }
};

TEST_F(SongViewControllerTest, ShowsTheSongSectionsWithTitlesAndAnIndex) {
  auto screen = ShowSongs();
  using Rows = std::vector<std::string>;
  // The digit-led title and the one led by the inverted exclamation mark fall under "#". The two
  // cafés go under "C" with the decomposed one first. The empty title shows as "Untitled" under
  // "U", and the lowercase "apple Orchard" gets its own "A" section after "Z".
  const MelodeckTest::ShownRows expected = {
      {"#", {"2 Steps", "\u00a1Ol\u00e9!"}},
      {"C", {"Cafe\u0301 Noir", "Caf\u00e9 Society"}},
      {"U", {"Untitled"}},
      {"Z", {"Zebra Crossing"}},
      {"A", {"apple Orchard"}},
  };
  EXPECT_EQ(MelodeckTest::Shown(*screen->TableView()), expected);
  // The index lists the same five titles in the same order as the sections.
  EXPECT_EQ(screen->TableView()->VisibleSectionIndexTitles(), (Rows{"#", "C", "U", "Z", "A"}));
  EXPECT_TRUE(screen->Loaded());
  EXPECT_FALSE(screen->Reloading());
}

TEST_F(SongViewControllerTest, MatchesItsPicture) {
  auto screen = ShowSongs();
  const auto references = std::filesystem::path(MELODECK_SOURCE_DIR) / "tests/Melodeck/Screens/reference";
  // Rendered at scales 1 and 2 and compared against separate reference images.
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui_.Render(1), references / "songs-tab.png"));
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui_.Render(2), references / "songs-tab@2x.png"));
}

// The accessory button of "Zebra Crossing" opens the songs screen's
// pop-up: five rows in a 310 point bubble in the middle of the window.
TEST_F(SongViewControllerTest, ThePopUpMatchesItsPicture) {
  auto screen = ShowSongs();
  // The first load's loading screen covers the window until the load ends.
  ASSERT_TRUE(PumpUntil([&] { return !screen->LoadingScreen(); }));
  ui_.Settle();
  std::shared_ptr<UIKit::UIView> accessory;
  // The accessory is a UIButton subview of the visible cell titled "Zebra Crossing"; if there are
  // several, the last one found is kept.
  for (const auto& cell : screen->TableView()->VisibleCells()) {
    if (cell->TextLabel()->Text() != "Zebra Crossing") continue;
    for (const auto& view : cell->Subviews()) {
      if (std::dynamic_pointer_cast<UIKit::UIButton>(view)) accessory = view;
    }
  }
  ASSERT_TRUE(accessory);
  ui_.Tap(*accessory);
  ui_.Settle();
  ASSERT_TRUE(screen->PopUp());
  // The picture is taken only once the pop-up has reached its Open phase.
  ASSERT_EQ(screen->PopUp()->CurrentPhase(), PopUpView::Phase::Open);
  const auto references = std::filesystem::path(MELODECK_SOURCE_DIR) / "tests/Melodeck/Screens/reference";
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui_.Render(2), references / "songs-pop-up@2x.png"));
}

TEST_F(SongViewControllerTest, SearchMatchesCapitalsAccentsAndDecomposedInputKeyByKey) {
  auto screen = ShowSongs();
  // A zero delay lets each key filter without waiting out the debounce.
  screen->SearchDelegate().SetDelay(0s);
  const std::string bothCafes[] = {"Cafe\u0301 Noir", "Caf\u00e9 Society"};
  const struct {
    std::string typed;
    std::vector<std::string> titles;
  } cases[] = {
      {"CAF\u00c9", {bothCafes[0], bothCafes[1]}},
      {"cafe\u0301", {bothCafes[0], bothCafes[1]}},
      {"caf\u00e9 s", {bothCafes[1]}},
      {"OL\u00c9", {"\u00a1Ol\u00e9!"}},
      {"orch", {"apple Orchard"}},
      {"nothing like it", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Clearing the text between cases makes each one a fresh search rather than a continuation of
    // the last.
    screen->SearchBar()->SetText("");
    TypeSearch(*screen, c.typed);
    // Waits for at least one filter and the exact titles, because results arrive after the key is
    // handled.
    ASSERT_TRUE(PumpUntil([&] { return screen->filters.size() >= 1 && ResultTitles(*screen) == c.titles; }));
    EXPECT_TRUE(screen->TableSource()->IsSearching());
    // While searching, the table shows one section with one row per result and no index.
    EXPECT_EQ(screen->TableView()->NumberOfSections(), 1);
    EXPECT_EQ(screen->TableView()->NumberOfRowsInSection(0), static_cast<int>(c.titles.size()));
    EXPECT_TRUE(screen->TableView()->VisibleSectionIndexTitles().empty());
  }
}

TEST_F(SongViewControllerTest, EmptyTextListsEverySongInOneSectionAndCancelBringsTheSectionsBack) {
  auto screen = ShowSongs();
  screen->SearchDelegate().SetDelay(0s);
  TypeSearch(*screen, "z");
  ASSERT_TRUE(PumpUntil([&] { return ResultTitles(*screen) == std::vector<std::string>{"Zebra Crossing"}; }));
  // Deleting the only character leaves empty text, which lists every song in AllSongs in one
  // section and is recorded as a filter of "".
  ui_.Backspace();
  ASSERT_TRUE(PumpUntil([&] { return screen->TableSource()->Results().size() == AppState::AllSongs().size(); }));
  EXPECT_EQ(screen->TableView()->NumberOfSections(), 1);
  EXPECT_EQ(screen->filters.back().Text, "");

  // Cancel brings back the five lettered sections, hides the button and takes the keyboard away.
  ui_.Tap(*screen->SearchBar()->CancelButton());
  EXPECT_FALSE(screen->TableSource()->IsSearching());
  EXPECT_EQ(screen->TableView()->NumberOfSections(), 5);
  EXPECT_FALSE(screen->SearchBar()->ShowsCancelButton());
  EXPECT_FALSE(screen->SearchBar()->TextField()->IsFirstResponder());
}

TEST_F(SongViewControllerTest, ARowTapEndsTheSearch) {
  auto screen = ShowSongs();
  screen->SearchDelegate().SetDelay(0s);
  TypeSearch(*screen, "zebra");
  ASSERT_TRUE(PumpUntil([&] { return screen->TableSource()->Results().size() == 1; }));
  // Tapping the single result ends the search and clears its results.
  ui_.Tap(*screen->TableView()->CellForRowAtIndexPath({0, 0}));
  EXPECT_FALSE(screen->TableSource()->IsSearching());
  EXPECT_TRUE(screen->TableSource()->Results().empty());
  EXPECT_FALSE(screen->SearchBar()->TextField()->IsFirstResponder());
  EXPECT_EQ(screen->TableView()->NumberOfSections(), 5);
}

TEST_F(SongViewControllerTest, AnEndedSearchTakesItsTextAlong) {
  auto screen = ShowSongs();
  screen->SearchDelegate().SetDelay(0s);
  // Both ways of ending a search run in turn on the same screen; each round ends with a Cancel tap
  // so the next starts with no search.
  const struct {
    const char* how;
    std::function<void()> end;
  } ends[] = {
      {"Cancel", [&] { ui_.Tap(*screen->SearchBar()->CancelButton()); }},
      {"a row tap", [&] { ui_.Tap(*screen->TableView()->CellForRowAtIndexPath({0, 0})); }},
  };
  for (const auto& e : ends) {
    SCOPED_TRACE(e.how);
    TypeSearch(*screen, "zebra");
    ASSERT_TRUE(PumpUntil([&] { return screen->TableSource()->Results().size() == 1; }));
    e.end();
    EXPECT_EQ(screen->SearchBar()->Text(), "") << "the field shows no text the list is not filtered by";
    // Back in the empty field, the Search key lists every song.
    TypeSearch(*screen, "");
    ui_.Return();
    EXPECT_TRUE(PumpUntil([&] { return screen->TableSource()->Results().size() == AppState::AllSongs().size(); }));
    ui_.Tap(*screen->SearchBar()->CancelButton());
  }
}

TEST_F(SongViewControllerTest, DebounceFiltersOnceWithTheLastTextAfterAPauseOfOneSecond) {
  // With the manual clock, time moves only when the test calls Advance.
  MelodeckTest::ScopedManualClock clock;
  auto screen = ShowSongs();
  TypeSearch(*screen, "c");
  // The keys come 400 ms apart, never a full pause, so no filter may start before the last key.
  clock->Advance(400ms);
  ui_.Settle();
  ui_.Type("a");
  clock->Advance(400ms);
  ui_.Settle();
  ui_.Type("f");
  const auto lastKey = clock->Now();
  // Three seconds in 100 ms steps with a settle after each, so the debounce can fire at any step;
  // the wait is measured from the last key.
  for (int step = 0; step < 30; ++step) {
    clock->Advance(100ms);
    ui_.Settle();
  }
  ASSERT_EQ(screen->filters.size(), 1u);
  EXPECT_EQ(screen->filters[0].Text, "caf");
  const auto waited = screen->filters[0].At - lastKey;
  // The one filter comes between one and one and a half seconds after "f" was typed.
  EXPECT_GE(waited, 1000ms);
  EXPECT_LE(waited, 1500ms);
  // The worker has finished by the time the filter is noted and the clock has run on.
  EXPECT_FALSE(screen->SearchDelegate().WorkerRunning());
  // "caf" matches the two cafés.
  ASSERT_TRUE(PumpUntil([&] { return screen->TableSource()->Results().size() == 2; }));
}

TEST_F(SongViewControllerTest, TheSearchKeyFiltersAtOnce) {
  MelodeckTest::ScopedManualClock clock;
  auto screen = ShowSongs();
  TypeSearch(*screen, "ze");
  // No filter yet, because the debounce has not fired on the stopped clock.
  EXPECT_TRUE(screen->filters.empty());
  ui_.Return();
  ASSERT_EQ(screen->filters.size(), 1u);
  EXPECT_EQ(screen->filters[0].Text, "ze");
  // Three more seconds bring no second filter from the debounce; the Search key's filter was the
  // only one.
  clock->Advance(3s);
  ui_.Settle();
  EXPECT_EQ(screen->filters.size(), 1u);
  ASSERT_TRUE(PumpUntil([&] { return screen->TableSource()->Results().size() == 1; }));
}

TEST_F(SongViewControllerTest, AResultThatArrivesAfterARowTapIsDropped) {
  auto screen = ShowSongs();
  screen->SearchDelegate().SetDelay(0s);
  // A one-thread pool lets the test hold the next search behind a work item queued ahead of it.
  Foundation::ThreadPool pool(1);
  screen->SetSearchPool(pool);
  TypeSearch(*screen, "zebra");
  ASSERT_TRUE(PumpUntil([&] { return screen->TableSource()->Results().size() == 1; }));

  // The next key's search waits behind a gate while the user taps a row.
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  // Blocks the only worker until open is set, so the search that Backspace starts cannot run
  // before the row tap.
  pool.QueueWorkItem([&] {
    std::unique_lock lock(mutex);
    opened.wait(lock, [&] { return open; });
  });
  ui_.Backspace();
  ui_.Tap(*screen->TableView()->CellForRowAtIndexPath({0, 0}));
  {
    const std::lock_guard lock(mutex);
    open = true;
  }
  opened.notify_all();
  // The gate opens only after the tap, so the search's result comes late. After the pool shuts
  // down and the UI settles, the screen must still be out of search with its five sections.
  pool.Shutdown();
  ui_.Settle();
  EXPECT_FALSE(screen->TableSource()->IsSearching());
  EXPECT_EQ(screen->TableView()->NumberOfSections(), 5);
}

// Titles in every script the library brings: Japanese, Chinese and Korean
// names and emoji draw with real glyphs; a title holding a line break or
// other control characters shows on its one line, each of them a space.
class SongsInEveryScriptTest : public SongViewControllerTest {
 protected:
  // Overrides the fixture's ServiceOptions, so the lazily made service serves these five songs and
  // SetUp imports them instead of the fixture library.
  MelodeckTest::MusicServiceOptions ServiceOptions() const override {
    return MelodeckTest::MusicServiceOptions::Described(R"({"library_state": 3, "songs": [
      {"id": "s1", "title": "\u6771\u4eac\u306e\u591c", "artist": "\u6771\u4eac\u30b9\u30ab\u697d\u56e3", "album": "A", "track": 1, "seconds": 1},
      {"id": "s2", "title": "\u5317\u4eac\u6b22\u8fce\u4f60", "artist": "\u738b\u83f2", "album": "B", "track": 1, "seconds": 1},
      {"id": "s3", "title": "\uc11c\uc6b8\uc758 \ubd04", "artist": "\uae40\ubbfc\uc218", "album": "C", "track": 1, "seconds": 1},
      {"id": "s4", "title": "Road trip \ud83d\ude97\ud83c\udfb6", "artist": "Emoji \ud83d\ude00", "album": "D", "track": 1, "seconds": 1},
      {"id": "s5", "title": "Line one\nLine two", "artist": "Tab\tand\u0007bell", "album": "E", "track": 1, "seconds": 1}],
      "playlists": []})");
  }
};

TEST_F(SongsInEveryScriptTest, MatchesItsPicture) {
  auto screen = ShowSongs();
  const auto references = std::filesystem::path(MELODECK_SOURCE_DIR) / "tests/Melodeck/Screens/reference";
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui_.Render(1), references / "songs-every-script.png"));
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui_.Render(2), references / "songs-every-script@2x.png"));
}

}  // namespace
}  // namespace Melodeck
