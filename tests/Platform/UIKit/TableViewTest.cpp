/*
 * Drives a table view through a source that counts what it is asked and records the delegate
 * events it hears. Subclasses of that source supply their own row heights, section index titles,
 * headers and cells. A fixture places each table in a key window at 0,20 with a size of 320 x 460,
 * settles it, and lets a driver tap, drag and render. The tests check that only visible rows get
 * cells and that cells are reused, that row heights are summed, and that batched updates are
 * validated and map old rows to new ones. They also cover selection made in code versus by tap,
 * drag offsets, the section index, grouped layout, accessories and cell layout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UIPointerInput.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewController.h"
#include "Platform/UIKit/UIWindow.h"
#include "tests/support/MainQueue.h"
#include "tests/support/UIKitDriver.h"

namespace UIKit {
namespace {

// A source of `rows[s]` rows per section that counts what it is asked and
// writes the delegate events it hears into `events`.
class CountingSource : public UITableViewSource {
 public:
  explicit CountingSource(std::vector<int> rowsPerSection) : rows(std::move(rowsPerSection)) {}

  int NumberOfSections(UITableView&) override { return static_cast<int>(rows.size()); }
  // at() throws std::out_of_range for a section past the list, so a table asking beyond
  // NumberOfSections shows up as an exception.
  int NumberOfRowsInSection(UITableView&, int section) override { return rows.at(static_cast<std::size_t>(section)); }
  // Dequeues by "row" and makes a cell only when none waits. cellsMade therefore counts distinct
  // cells while cellRequests counts every ask.
  std::shared_ptr<UITableViewCell> CellForRowAtIndexPath(UITableView& table, NSIndexPath path) override {
    ++cellRequests;
    asked.push_back(path);
    auto cell = table.DequeueReusableCellWithIdentifier("row");
    if (!cell) {
      ++cellsMade;
      cell = UIKit::MakeView<UITableViewCell>(UITableViewCellStyle::Default, "row");
    }
    // The text encodes the path so a fetched cell can be checked against its row, for example "row
    // 26.3799".
    cell->TextLabel()->SetText("row " + std::to_string(path.Section) + "." + std::to_string(path.Row));
    return cell;
  }
  std::optional<std::string> TitleForHeaderInSection(UITableView&, int section) override {
    // Titles run 'A', 'B', ... by section, and only when `titles` is set.
    return titles ? std::optional(std::string(1, static_cast<char>('A' + section))) : std::nullopt;
  }
  void WillDisplayCell(UITableView&, UITableViewCell& cell, NSIndexPath path) override {
    // Stays true only if every cell is announced before the table gives it a superview.
    displayedBeforeInserted &= cell.Superview() == nullptr;
    displayed.push_back(path);
  }
  void DidSelectRowAtIndexPath(UITableView&, NSIndexPath path) override { events.push_back("select " + Text(path)); }
  void DidDeselectRowAtIndexPath(UITableView&, NSIndexPath path) override {
    events.push_back("deselect " + Text(path));
  }
  void AccessoryButtonTappedForRowWithIndexPath(UITableView&, NSIndexPath path) override {
    events.push_back("accessory " + Text(path));
  }
  void WillBeginDragging(UIScrollView& view) override { events.push_back("begin drag " + Y(view)); }
  void DidScroll(UIScrollView& view) override {
    // Only offsets during a user drag are kept, so programmatic scrolls reach `onScroll` but not
    // `offsets`.
    if (view.Dragging()) offsets.push_back(view.ContentOffset().Y);
    if (onScroll) onScroll(view);
  }
  void DidEndDragging(UIScrollView& view, bool willDecelerate) override {
    events.push_back("end drag " + Y(view) + (willDecelerate ? " decelerating" : ""));
    if (onEndDrag) onEndDrag(view);
  }
  void DidEndDecelerating(UIScrollView& view) override { events.push_back("settled " + Y(view)); }

  static std::string Text(NSIndexPath path) { return std::to_string(path.Section) + "." + std::to_string(path.Row); }
  // Truncates to int, so an offset of -100.0 prints as "-100".
  static std::string Y(const UIScrollView& view) { return std::to_string(static_cast<int>(view.ContentOffset().Y)); }

  std::vector<int> rows;
  bool titles = false;
  int cellRequests = 0;
  int cellsMade = 0;
  std::vector<NSIndexPath> asked;
  std::vector<NSIndexPath> displayed;
  bool displayedBeforeInserted = true;
  std::vector<std::string> events;
  std::vector<CGFloat> offsets;
  std::function<void(UIScrollView&)> onScroll;
  std::function<void(UIScrollView&)> onEndDrag;
};

class TableViewTest : public MelodeckTest::MainQueueFixture {
 protected:
  ~TableViewTest() override { UIApplication::ResetShared(); }

  // A window showing `table` over the application frame (320 x 460).
  void Show(const std::shared_ptr<UITableView>& table) {
    // The 20-point gap above the table is why tap points in window coordinates add 20 to table y
    // values.
    table->SetFrame({0, 20, 320, 460});
    window->AddSubview(table);
    window->MakeKeyAndVisible();
    ui.Settle();
  }

  // Declared before `ui`, which is built from its raw pointer, so member order keeps the window
  // alive first.
  std::shared_ptr<UIWindow> window = UIKit::MakeView<UIWindow>();
  MelodeckTest::UIKitDriver ui{window.get()};
};

TEST_F(TableViewTest, LargeTableAsksOnlyForVisibleCellsAndReusesThemWhileScrolling) {
  // 100,000 rows in 27 sections: 26 of 3,700 and one of 3,800.
  std::vector<int> rows(27, 3700);
  // 26 × 3,700 = 96,200, plus 3,800 makes 100,000, which the assertion below confirms.
  rows.back() = 3800;
  ASSERT_EQ(std::accumulate(rows.begin(), rows.end(), 0), 100'000);
  auto source = std::make_shared<CountingSource>(rows);
  source->titles = true;
  auto table = UIKit::MakeView<UITableView>();
  table->SetSource(source);
  Show(table);
  // 460 points: the first header (22) and 10 rows of 44 reach into view.
  const auto firstScreen = table->IndexPathsForVisibleRows();
  // A 22-point header plus 10 rows of 44 gives 462, just past 460. Row 0.9 starts at 22 + 396 =
  // 418, so it is the last row in view.
  ASSERT_EQ(firstScreen.size(), 10u);
  EXPECT_EQ(firstScreen.front(), (NSIndexPath{0, 0}));
  EXPECT_EQ(source->cellRequests, 10);
  EXPECT_TRUE(source->displayedBeforeInserted);
  // Each cell asked for was displayed, in the same order.
  EXPECT_EQ(source->displayed, source->asked);
  // 27 headers of 22 points (594) plus 100,000 rows of 44 points.
  EXPECT_EQ(table->ContentSize().Height, 27 * 22 + 100'000 * 44.0);

  // One screen per step, 400 steps: every request is for a row in view,
  // and only the rows in view have cells in the table.
  for (int step = 1; step <= 400; ++step) {
    source->asked.clear();
    // Each step jumps a full screen, so no row stays visible between steps; step 400 reaches
    // offset 184,000.
    table->SetContentOffset({0, step * 460.0});
    const auto visible = table->IndexPathsForVisibleRows();
    const std::set<NSIndexPath> shown(visible.begin(), visible.end());
    for (const NSIndexPath& path : source->asked) ASSERT_TRUE(shown.contains(path)) << "step " << step;
    // 460 / 44 is about 10.5 rows, so partial rows at both edges allow at most 12.
    ASSERT_LE(visible.size(), 12u);
    // Counts cell subviews, so cells scrolled off must leave the table instead of piling up.
    const auto cellsInTable = std::count_if(table->Subviews().begin(), table->Subviews().end(), [](const auto& v) {
      return dynamic_cast<UITableViewCell*>(v.get()) != nullptr;
    });
    ASSERT_EQ(static_cast<std::size_t>(cellsInTable), visible.size()) << "step " << step;
  }
  // At most two screenfuls of cells over 400 screens shows that cells are reused.
  EXPECT_LE(source->cellsMade, 2 * 12);
  // Far down, the rows are where the sums say.
  const NSIndexPath deep{26, 3799};
  // The last row sits below all 27 headers, its own included, and 99,999 rows.
  EXPECT_EQ(table->RectForRowAtIndexPath(deep), CGRect(0, 27 * 22 + 99'999 * 44.0, 320, 44));
  table->ScrollToRowAtIndexPath(deep, UITableViewScrollPosition::Bottom, false);
  // Bottom places the last row at the lower edge, which is the largest offset: content height
  // minus 460.
  EXPECT_EQ(table->ContentOffset().Y, table->ContentSize().Height - 460);
  ASSERT_NE(table->CellForRowAtIndexPath(deep), nullptr);
  EXPECT_EQ(table->CellForRowAtIndexPath(deep)->TextLabel()->Text(), "row 26.3799");
  // Row 0.0 is long out of view, so it has no cell and the lookup returns null.
  EXPECT_EQ(table->CellForRowAtIndexPath({0, 0}), nullptr);
}

class SizedSource : public CountingSource {
 public:
  using CountingSource::CountingSource;
  CGFloat HeightForRowAtIndexPath(UITableView&, NSIndexPath path) override {
    ++heightRequests;
    // `%` binds before `*`, so rows 0, 1 and 2 get heights 20, 30 and 40, and the pattern repeats.
    return 20 + path.Row % 3 * 10;  // 20, 30, 40, 20, ...
  }
  int heightRequests = 0;
};

TEST_F(TableViewTest, RowsOfTheirOwnHeightsAreSummedOncePerReload) {
  auto source = std::make_shared<SizedSource>(std::vector<int>{5, 4});
  auto table = UIKit::MakeView<UITableView>(CGRect(0, 0, 320, 100));
  table->SetSource(source);
  EXPECT_EQ(table->NumberOfRowsInSection(1), 4);
  // Asking for a count triggers the first load, which asks each of the 9 rows for its height once.
  EXPECT_EQ(source->heightRequests, 9);
  // Section 0: 20, 30, 40, 20, 30 (140); section 1: 20, 30, 40, 20 (110).
  EXPECT_EQ(table->RectForRowAtIndexPath({0, 3}), CGRect(0, 90, 320, 20));
  // Section 1 starts at 140; rows 1.0 and 1.1 add 20 + 30.
  EXPECT_EQ(table->RectForRowAtIndexPath({1, 2}), CGRect(0, 140 + 50, 320, 40));
  // Section 1 has only 4 rows, so row 1.4 gives an empty rect rather than an error.
  EXPECT_EQ(table->RectForRowAtIndexPath({1, 4}), CGRect());
  // y 95 lies in row 0.3's span of 90 to 110.
  EXPECT_EQ(table->IndexPathForRowAtPoint({5, 95}), (NSIndexPath{0, 3}));
  EXPECT_EQ(table->ContentSize().Height, 140 + 110);
  // Rows reaching into the first 100 points: 0.0-0.3 (0-110).
  EXPECT_EQ(table->IndexPathsForVisibleRows(), (std::vector<NSIndexPath>{{0, 0}, {0, 1}, {0, 2}, {0, 3}}));
  table->ReloadData();
  // ReloadData asks all 9 heights again, making 18.
  EXPECT_EQ(source->heightRequests, 18);
}

TEST_F(TableViewTest, BatchedUpdatesCheckTheRowCountsAndKeepTheCellsThatStay) {
  auto source = std::make_shared<CountingSource>(std::vector<int>{3, 2});
  auto table = UIKit::MakeView<UITableView>(CGRect(0, 0, 320, 460));
  table->SetSource(source);
  table->SelectRowAtIndexPath(NSIndexPath{0, 2}, false, UITableViewScrollPosition::None);
  const auto third = table->CellForRowAtIndexPath({0, 2});
  ASSERT_NE(third, nullptr);

  // The source gains one row but the batch inserts two: the check fails
  // and the table stays as it was.
  source->rows = {4, 2};
  table->BeginUpdates();
  table->InsertRowsAtIndexPaths({{0, 0}, {0, 1}}, UITableViewRowAnimation::Fade);
  // 3 rows plus 2 inserted is 5, not the source's 4, so EndUpdates throws and the old state stays,
  // cells included.
  EXPECT_THROW(table->EndUpdates(), std::logic_error);
  EXPECT_EQ(table->NumberOfRowsInSection(0), 3);
  EXPECT_EQ(table->CellForRowAtIndexPath({0, 2}), third);
  // A row that never existed, or a section gone unannounced, fails too.
  source->rows = {3, 2};
  // Outside a batch, the delete is checked at once; section 1 has only 2 rows.
  EXPECT_THROW(table->DeleteRowsAtIndexPaths({{1, 5}}, UITableViewRowAnimation::Fade), std::logic_error);
  source->rows = {3};
  // The source dropped section 1 without DeleteSections, so the section count no longer matches.
  EXPECT_THROW(table->DeleteRowsAtIndexPaths({{1, 0}, {1, 1}}, UITableViewRowAnimation::Fade), std::logic_error);

  // Right counts pass, in any call order: deletions count before the batch,
  // insertions after it.
  source->rows = {4, 1};
  source->asked.clear();
  table->BeginUpdates();
  // Deleting 1.1 counts against the old section of 2, leaving 1; inserting 0.0 counts against the
  // new 4, from 3.
  table->DeleteRowsAtIndexPaths({{1, 1}}, UITableViewRowAnimation::Fade);
  table->InsertRowsAtIndexPaths({{0, 0}}, UITableViewRowAnimation::Top);
  table->EndUpdates();
  EXPECT_EQ(table->NumberOfRowsInSection(0), 4);
  EXPECT_EQ(table->NumberOfRowsInSection(1), 1);
  // The old 0.2 cell moved to 0.3 as the same object and was not asked for again; the selection
  // moved with it.
  EXPECT_EQ(table->CellForRowAtIndexPath({0, 3}), third);
  EXPECT_EQ(table->IndexPathForSelectedRow(), (NSIndexPath{0, 3}));
  // Only the inserted row needed a new cell.
  EXPECT_EQ(source->asked, (std::vector<NSIndexPath>{{0, 0}}));

  // Sections: the section count is checked, and reloaded rows get new cells.
  source->rows = {4, 1, 2};
  table->InsertSections({2}, UITableViewRowAnimation::None);
  EXPECT_EQ(table->NumberOfSections(), 3);
  source->rows = {4, 3};
  // Two sections is the right count after deleting one, but the section that moves up had 2 rows
  // and the source reports 3, so it throws.
  EXPECT_THROW(table->DeleteSections({1}, UITableViewRowAnimation::Fade), std::logic_error);
  source->rows = {4, 1, 2};
  source->asked.clear();
  // A reloaded row gets a fresh cell, and the selection it held is dropped.
  table->ReloadRowsAtIndexPaths({{0, 3}}, UITableViewRowAnimation::None);
  EXPECT_EQ(source->asked, (std::vector<NSIndexPath>{{0, 3}}));
  EXPECT_EQ(table->IndexPathForSelectedRow(), std::nullopt);
}

TEST_F(TableViewTest, SelectionInCodeIsSilentAndTapsAreNot) {
  auto source = std::make_shared<CountingSource>(std::vector<int>{30});
  auto table = UIKit::MakeView<UITableView>();
  table->SetSource(source);
  Show(table);
  const auto tapRow = [&](NSIndexPath path) {
    const CGRect r = table->RectForRowAtIndexPath(path);
    // Row rects are in table coordinates; converting to the window (nullptr) gives the point the
    // driver taps.
    ui.TapAt(table->ConvertPointToView({r.MidX(), r.MidY()}, nullptr));
  };
  table->SelectRowAtIndexPath(NSIndexPath{0, 4}, false, UITableViewScrollPosition::None);
  EXPECT_TRUE(table->CellForRowAtIndexPath({0, 4})->Selected());
  table->DeselectRowAtIndexPath({0, 4}, false);
  EXPECT_FALSE(table->CellForRowAtIndexPath({0, 4})->Selected());
  table->SelectRowAtIndexPath(NSIndexPath{0, 2}, false, UITableViewScrollPosition::None);
  // Selecting and deselecting in code send no delegate events.
  EXPECT_TRUE(source->events.empty());

  tapRow({0, 1});
  tapRow({0, 3});
  tapRow({0, 3});
  // The tap on 0.1 first deselects 0.2, which was selected in code. Tapping the selected 0.3 again
  // sends select with no deselect.
  EXPECT_EQ(source->events, (std::vector<std::string>{"deselect 0.2", "select 0.1", "deselect 0.1", "select 0.3",
                                                      "select 0.3"}));
  EXPECT_EQ(table->IndexPathForSelectedRow(), (NSIndexPath{0, 3}));
  EXPECT_TRUE(table->CellForRowAtIndexPath({0, 3})->Selected());
  EXPECT_FALSE(table->CellForRowAtIndexPath({0, 1})->Selected());

  // A drag selects nothing and leaves no row lit.
  source->events.clear();
  // The finger moves 200 points up, so the content scrolls instead of the touch becoming a tap.
  ui.Drag(*table, {100, 300}, {100, 100});
  EXPECT_EQ(source->events.front(), "begin drag 0");
  for (const auto& event : source->events) EXPECT_EQ(event.find("select"), std::string::npos) << event;
  // Any highlight from the touch-down must be cleared once the drag starts.
  for (const auto& cell : table->VisibleCells()) EXPECT_FALSE(cell->Highlighted());
  // ReloadData clears the selection.
  table->ReloadData();
  EXPECT_EQ(table->IndexPathForSelectedRow(), std::nullopt);
}

TEST_F(TableViewTest, ARowUpdatedUnderTheFingerStaysPressedAndTheTapSelectsIt) {
  // Rows change while a finger is down (a row's picture arrives, a list
  // grows): the pressed row follows its place, and nothing stays lit.
  auto source = std::make_shared<CountingSource>(std::vector<int>{10});
  auto table = UIKit::MakeView<UITableView>();
  table->SetSource(source);
  Show(table);
  const auto middleOf = [&](NSIndexPath path) {
    const CGRect r = table->RectForRowAtIndexPath(path);
    return table->ConvertPointToView({r.MidX(), r.MidY()}, nullptr);
  };
  const auto litRows = [&] {
    std::vector<NSIndexPath> lit;
    for (const auto& path : table->IndexPathsForVisibleRows()) {
      if (table->CellForRowAtIndexPath(path)->Highlighted()) lit.push_back(path);
    }
    return lit;
  };
  struct Case {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> events;
  };
  // Each case changes rows while the finger rests on row 0.2, then lists the delegate events
  // expected when it lifts.
  const std::vector<Case> cases{
      {"a row inserted above",
       [&] {
         ++source->rows[0];
         // Inserting above shifts the pressed row to 0.3, so lifting selects it there.
         table->InsertRowsAtIndexPaths({{0, 0}}, UITableViewRowAnimation::None);
       },
       {"select 0.3"}},
      {"the pressed row reloaded",
       [&] { table->ReloadRowsAtIndexPaths({{0, 2}}, UITableViewRowAnimation::None); },
       {"select 0.2"}},
      {"the pressed row deleted",
       [&] {
         --source->rows[0];
         // Once the pressed row is gone, lifting selects nothing.
         table->DeleteRowsAtIndexPaths({{0, 2}}, UITableViewRowAnimation::None);
       },
       {}},
  };
  for (const Case& c : cases) {
    // Restoring 10 rows and reloading puts row 0.2 back at the same point with no selection.
    source->rows = {10};
    table->ReloadData();
    source->events.clear();
    // The point is taken once and reused for Up, so the finger never moves; only the rows under it
    // change.
    const CGPoint at = middleOf({0, 2});
    UIPointerInput finger;
    finger.Down(*window, at);
    EXPECT_EQ(litRows(), (std::vector<NSIndexPath>{{0, 2}})) << c.what;
    c.change();
    // When the pressed row survives, exactly one row stays lit; the deletion case is exempt.
    if (!c.events.empty()) {
      EXPECT_EQ(litRows().size(), 1u) << c.what;
    }
    finger.Up(at);
    ui.Settle();
    EXPECT_EQ(source->events, c.events) << c.what;
    // Lifting clears the highlight in every case, including where the tap selects.
    EXPECT_TRUE(litRows().empty()) << c.what;
  }
}

TEST_F(TableViewTest, DraggingPastTheTopReportsTheOffsetsAPullToRefreshHeaderNeeds) {
  auto source = std::make_shared<CountingSource>(std::vector<int>{30});
  auto table = UIKit::MakeView<UITableView>();
  table->SetSource(source);
  Show(table);
  // As a list screen does: a release at or past -65 starts a refresh that
  // keeps 60 points of header in view.
  source->onEndDrag = [](UIScrollView& view) {
    // The inset is set inside the drag-end callback, before deceleration, so the table settles at
    // -60 instead of 0.
    if (view.ContentOffset().Y <= -65) view.SetContentInset({60, 0, 0, 0});
  };
  ui.Drag(*table, {160, 100}, {160, 300});
  // A 200-point pull reported in four moves of 25 points: the offset follows the finger one for
  // one past the top.
  EXPECT_EQ(source->offsets, (std::vector<CGFloat>{-25, -50, -75, -100}));
  EXPECT_EQ(source->events,
            (std::vector<std::string>{"begin drag 0", "end drag -100 decelerating", "settled -60"}));
  EXPECT_EQ(table->ContentOffset().Y, -60);
  EXPECT_FALSE(table->Decelerating());

  // Without the refresh the table springs back to the top; a short pull
  // stays above -65.
  table->SetContentInset({});
  source->events.clear();
  source->offsets.clear();
  source->onEndDrag = nullptr;
  table->SetContentOffset({0, 0});
  // A 128-point pull ends at -64, just short of -65, and springs back to 0.
  ui.Drag(*table, {160, 100}, {160, 228});
  EXPECT_EQ(source->offsets.back(), -64);
  EXPECT_EQ(source->events.back(), "settled 0");
  // Programmatic offset changes report too.
  std::vector<CGFloat> seen;
  source->onScroll = [&](UIScrollView& view) { seen.push_back(view.ContentOffset().Y); };
  table->SetContentOffset({0, 120});
  table->ScrollToRowAtIndexPath({0, 0}, UITableViewScrollPosition::Top, false);
  // Both the direct offset and the unanimated scroll to row 0.0 reach DidScroll.
  EXPECT_EQ(seen, (std::vector<CGFloat>{120, 0}));
}

class IndexedSource : public CountingSource {
 public:
  // Five sections of 20 rows, each 22 + 20 × 44 = 902 points tall.
  IndexedSource() : CountingSource(std::vector<int>(5, 20)) { titles = true; }
  std::vector<std::string> SectionIndexTitles(UITableView&) override { return {"A", "B", "C", "#"}; }
  int SectionForSectionIndexTitle(UITableView&, const std::string& title, int index) override {
    asks.push_back(title);
    // "#" goes to section 4; A, B and C map to sections 0 to 2 by position.
    return title == "#" ? 4 : index;
  }
  std::vector<std::string> asks;
};

TEST_F(TableViewTest, SectionIndexMapsItsTitlesToSections) {
  auto source = std::make_shared<IndexedSource>();
  auto table = UIKit::MakeView<UITableView>();
  table->SetSource(source);
  Show(table);
  ASSERT_EQ(table->VisibleSectionIndexTitles(), (std::vector<std::string>{"A", "B", "C", "#"}));
  // Each section: a 22-point header and 20 rows of 44.
  const auto tapTitle = [&](int index) {
    // The strip spans the table less 6 points at each end: 448 / 4 = 112 per title. Title 3's
    // middle sits at 6 + 112 × 3.5 = 398.
    const CGFloat y = 6 + (460 - 12) / 4.0 * (index + 0.5);
    ui.TapAt({320 - UITableView::kSectionIndexWidth / 2, 20 + y});
  };
  tapTitle(3);
  // Section 4's header starts at 4 × 902 = 3,608, which scrolls to the top.
  EXPECT_EQ(table->ContentOffset().Y, 4 * 902);
  tapTitle(1);
  EXPECT_EQ(table->ContentOffset().Y, 902);
  EXPECT_EQ(source->asks, (std::vector<std::string>{"#", "B"}));
  // Cells leave room for the strip; a plain header stays at the top while
  // its section scrolls under it.
  EXPECT_EQ(table->CellForRowAtIndexPath({1, 0})->Frame().Width(), 320 - UITableView::kSectionIndexWidth);
  // Offset 1000 falls inside section 1, which spans 902 to 1,804.
  table->SetContentOffset({0, 1000});
  const CGRect header = table->RectForHeaderInSection(1);
  // The rect reports the header's place in the content, while its view floats at the visible top.
  EXPECT_EQ(header, CGRect(0, 902, 320, 22));
  const auto floating = std::find_if(table->Subviews().begin(), table->Subviews().end(), [](const auto& v) {
    // The floating header is found by its frame: at the current offset, 22 points high.
    return v->Frame().Y() == 1000 && v->Frame().Height() == 22;
  });
  EXPECT_NE(floating, table->Subviews().end());

  // Too few rows for the strip: no index.
  table->SetSectionIndexMinimumDisplayRowCount(101);
  EXPECT_TRUE(table->VisibleSectionIndexTitles().empty());
  EXPECT_EQ(table->CellForRowAtIndexPath({1, 3})->Frame().Width(), 320);
}

TEST_F(TableViewTest, TheSectionIndexLeavesTheTableHeaderViewFreeWhileItIsInView) {
  // A search bar's Cancel button reaches the header view's right edge.
  auto header = UIKit::MakeView<UIView>(CGRect(0, 0, 320, 44));
  auto cancel = UIButton::FromType(UIButtonType::RoundedRect);
  cancel->SetFrame({250, 7, 70, 30});
  int cancels = 0;
  cancel->AddTarget(UIControlEventTouchUpInside, [&](UIControl&) { ++cancels; });
  header->AddSubview(cancel);
  auto source = std::make_shared<IndexedSource>();
  auto table = UIKit::MakeView<UITableView>();
  table->SetTableHeaderView(header);
  table->SetSource(source);
  Show(table);

  // This point lies near the button's right end, inside the strip's area, yet the button must take
  // the tap.
  ui.TapAt(cancel->ConvertPointToView({65, 15}, nullptr));  // over the strip's place
  EXPECT_EQ(cancels, 1);
  // The strip did not act: no scroll and no title asked.
  EXPECT_EQ(table->ContentOffset().Y, 0);
  EXPECT_TRUE(source->asks.empty());
  // Below the header view, and once it has scrolled away, the strip takes
  // the touch as before.
  for (const CGFloat offset : {0.0, 500.0}) {
    SCOPED_TRACE(offset);
    table->SetContentOffset({0, offset});
    ui.Settle();
    // Table y 50 is below the 44-point header view, and at offset 500 that view is gone. Either
    // way the point falls in title 0's band of 6 to 118, which is "A".
    ui.TapAt({320 - UITableView::kSectionIndexWidth / 2, 20 + 50});
    EXPECT_EQ(source->asks.back(), "A");
  }
  EXPECT_EQ(cancels, 1);
}

TEST_F(TableViewTest, HeadersFootersAndTheTableHeaderViewShapeTheContent) {
  class Source : public CountingSource {
   public:
    Source() : CountingSource({2, 1}) {}
    std::optional<std::string> TitleForFooterInSection(UITableView&, int section) override {
      return section == 0 ? std::optional<std::string>("Two songs") : std::nullopt;
    }
    std::shared_ptr<UIView> ViewForHeaderInSection(UITableView&, int section) override {
      ++viewAsks;
      return section == 1 ? UIKit::MakeView<UIView>(CGRect(0, 0, 10, 50)) : nullptr;
    }
    CGFloat HeightForHeaderInSection(UITableView&, int section) override {
      // Section 0 keeps the automatic height, which comes out as the grouped 10-point gap below;
      // section 1 uses its 50-point view.
      return section == 1 ? 50 : UITableViewAutomaticDimension;
    }
    int viewAsks = 0;
  };
  auto source = std::make_shared<Source>();
  auto grouped = UIKit::MakeView<UITableView>(CGRect(0, 0, 320, 460), UITableViewStyle::Grouped);
  grouped->SetTableHeaderView(UIKit::MakeView<UIView>(CGRect(0, 0, 1, 44)));
  grouped->SetSource(source);
  // Header view 44; section 0: gap 10, rows 0-1, footer title 30; section 1:
  // header view 50, row, gap 10.
  EXPECT_EQ(grouped->RectForHeaderInSection(0), CGRect(0, 44, 320, 10));
  // 44 for the header view plus a 10-point gap places row 0.0 at 54 and row 0.1 at 98.
  EXPECT_EQ(grouped->RectForRowAtIndexPath({0, 1}), CGRect(0, 98, 320, 44));
  // The footer title follows the rows at 142; it is 30 high and ends at 172.
  EXPECT_EQ(grouped->RectForFooterInSection(0), CGRect(0, 142, 320, 30));
  // Section 1's 50-point header view ends at 222, where its row starts; that row plus a 10-point
  // gap gives 276.
  EXPECT_EQ(grouped->RectForRowAtIndexPath({1, 0}), CGRect(0, 222, 320, 44));
  EXPECT_EQ(grouped->ContentSize().Height, 276);
  EXPECT_EQ(grouped->TableHeaderView()->Frame(), CGRect(0, 0, 320, 44));
  // ViewForHeaderInSection is asked once per section.
  EXPECT_EQ(source->viewAsks, 2);
  EXPECT_EQ(grouped->CellForRowAtIndexPath({0, 0})->Placement(), UITableViewCellPlacement::GroupedTop);
  EXPECT_EQ(grouped->CellForRowAtIndexPath({0, 1})->Placement(), UITableViewCellPlacement::GroupedBottom);
  EXPECT_EQ(grouped->CellForRowAtIndexPath({1, 0})->Placement(), UITableViewCellPlacement::GroupedSingle);
  // Grouped cells are inset 10 points on each side, so they are 300 wide.
  EXPECT_EQ(grouped->CellForRowAtIndexPath({0, 0})->Frame(), CGRect(10, 54, 300, 44));
}

TEST_F(TableViewTest, AccessoryButtonTapsReachTheDelegateInsteadOfSelecting) {
  class Source : public CountingSource {
   public:
    Source() : CountingSource({3}) {}
    std::shared_ptr<UITableViewCell> CellForRowAtIndexPath(UITableView& table, NSIndexPath path) override {
      auto cell = CountingSource::CellForRowAtIndexPath(table, path);
      // Every cell gets the detail disclosure button, found below as the cell's UIButton subview.
      cell->SetAccessoryType(UITableViewCellAccessoryType::DetailDisclosureButton);
      return cell;
    }
  };
  auto source = std::make_shared<Source>();
  auto table = UIKit::MakeView<UITableView>();
  table->SetSource(source);
  Show(table);
  const auto cell = table->CellForRowAtIndexPath({0, 1});
  const auto button = std::find_if(cell->Subviews().begin(), cell->Subviews().end(),
                                   [](const auto& v) { return dynamic_cast<UIButton*>(v.get()) != nullptr; });
  ASSERT_NE(button, cell->Subviews().end());
  EXPECT_NEAR((*button)->Frame().MaxX(), 310, 1);
  // The content view stops where the button begins.
  EXPECT_EQ(cell->ContentView()->Frame().Width(), (*button)->Frame().X());
  ui.Tap(**button);
  EXPECT_EQ(source->events, std::vector<std::string>{"accessory 0.1"});
  // The accessory tap reaches the delegate and leaves no row selected.
  EXPECT_EQ(table->IndexPathForSelectedRow(), std::nullopt);
}

TEST_F(TableViewTest, TableViewControllerInstallsItsOwnTableAndClearsTheSelectionOnAppearance) {
  auto controller = std::make_shared<UITableViewController>(UITableViewStyle::Grouped);
  auto source = std::make_shared<CountingSource>(std::vector<int>{4});
  // The view is not loaded yet; asking for TableView below gives a table that is also View().
  EXPECT_FALSE(controller->IsViewLoaded());
  const auto& table = controller->TableView();
  EXPECT_EQ(controller->View(), table);
  EXPECT_EQ(table->Style(), UITableViewStyle::Grouped);
  table->SetSource(source);
  table->SelectRowAtIndexPath(NSIndexPath{0, 1}, false, UITableViewScrollPosition::None);
  window->AddSubview(controller->View());
  window->MakeKeyAndVisible();
  // Appearing in the window clears the selection made before. All 4 rows fit, so all 4 cells are
  // asked for.
  EXPECT_EQ(table->IndexPathForSelectedRow(), std::nullopt);
  EXPECT_EQ(source->cellRequests, 4);
}

// Exercises the update record alone, without a table or source.
TEST(TableViewUpdateTest, RowsBeforeABatchMapToTheirPlacesAfterIt) {
  // Before: sections of 5, 3 and 2 rows. The batch deletes section 1 and
  // rows 0.1 and 0.3, reloads 0.4, inserts rows 0.0 and 0.2 and a section 0.
  UITableViewUpdate update;
  update.DeleteSection(1);
  update.DeleteRow({0, 1});
  update.DeleteRow({0, 3});
  update.ReloadRow({0, 4});
  update.InsertSection(0);
  // Insertions use indices after the batch, where the old section 0 is now section 1.
  update.InsertRow({1, 0});
  update.InsertRow({1, 2});
  // Old section 0: 5 − 2 deleted + 2 inserted = 5 in new section 1; old section 2 keeps 2; the new
  // section 0 is free. A 4 in place of the 5, or only two sections, throws.
  EXPECT_NO_THROW(update.Validate({5, 3, 2}, {7, 5, 2}));
  EXPECT_THROW(update.Validate({5, 3, 2}, {7, 4, 2}), std::logic_error);
  EXPECT_THROW(update.Validate({5, 3, 2}, {5, 2}), std::logic_error);
  struct Case {
    NSIndexPath before;
    std::optional<NSIndexPath> after;
  };
  // New section 1 reads: inserted, old 0.0, inserted, old 0.2, old 0.4 reloaded. That gives 0.0 →
  // 1.1 and 0.2 → 1.3. Old 2.1 keeps its index, since one section was inserted before it and one
  // deleted.
  const Case cases[] = {
      {{0, 0}, NSIndexPath{1, 1}}, {{0, 1}, std::nullopt}, {{0, 2}, NSIndexPath{1, 3}},
      {{0, 3}, std::nullopt},      {{0, 4}, std::nullopt}, {{1, 0}, std::nullopt},
      {{2, 1}, NSIndexPath{2, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(update.MapRow(c.before), c.after) << c.before;
  // The reloaded row's place moves on like the rows around it.
  EXPECT_EQ(update.MapPlace({0, 4}), (NSIndexPath{1, 4}));
  // A deleted row has no place after the batch.
  EXPECT_EQ(update.MapPlace({0, 3}), std::nullopt);
}

TEST_F(TableViewTest, AReusedSubtitleCellPlacesItsLabelsForItsNewRow) {
  // Every third row has no detail line (a song without an artist).
  class Source : public CountingSource {
   public:
    Source() : CountingSource({300}) {}
    std::shared_ptr<UITableViewCell> CellForRowAtIndexPath(UITableView& table, NSIndexPath path) override {
      auto cell = table.DequeueReusableCellWithIdentifier("song");
      if (!cell) cell = UIKit::MakeView<UITableViewCell>(UITableViewCellStyle::Subtitle, "song");
      cell->TextLabel()->SetText("song " + std::to_string(path.Row));
      // Every third row has an empty detail, so reused cells keep switching between one and two
      // lines.
      cell->DetailTextLabel()->SetText(path.Row % 3 == 0 ? "" : "artist");
      return cell;
    }
  };
  auto source = std::make_shared<Source>();
  auto table = UIKit::MakeView<UITableView>();
  table->SetSource(source);
  Show(table);
  // Three 300-point drags force cells to be reused for rows of the other kind.
  for (int drag = 0; drag < 3; ++drag) ui.Drag(*table, {100, 400}, {100, 100});
  for (const auto& cell : table->VisibleCells()) {
    SCOPED_TRACE(cell->TextLabel()->Text());
    const auto& detail = *cell->DetailTextLabel();
    if (detail.Text().empty()) {
      EXPECT_NEAR(cell->TextLabel()->Frame().MidY(), cell->Bounds().MidY(), 1) << "the title alone, in the middle";
    } else {
      EXPECT_GT(detail.Frame().Height(), 0) << "the detail line shows";
    }
  }
}

TEST_F(TableViewTest, CellStylesPlaceTheirLabels) {
  const auto laidOut = [](UITableViewCellStyle style) {
    auto cell = UIKit::MakeView<UITableViewCell>(style, "");
    cell->SetFrame({0, 0, 320, 44});
    cell->TextLabel()->SetText("Title");
    if (cell->DetailTextLabel()) cell->DetailTextLabel()->SetText("Detail");
    cell->LayoutIfNeeded();
    return cell;
  };
  const auto plain = laidOut(UITableViewCellStyle::Default);
  EXPECT_EQ(plain->DetailTextLabel(), nullptr);
  // The Default style insets the title 10 points on each side and gives it the full height.
  EXPECT_EQ(plain->TextLabel()->Frame(), CGRect(10, 0, 300, 44));
  const auto value1 = laidOut(UITableViewCellStyle::Value1);
  EXPECT_EQ(value1->DetailTextLabel()->Frame().MaxX(), 310);
  EXPECT_LT(value1->TextLabel()->Frame().MaxX(), value1->DetailTextLabel()->Frame().X());
  const auto value2 = laidOut(UITableViewCellStyle::Value2);
  EXPECT_EQ(value2->TextLabel()->TextAlignment(), UITextAlignment::Right);
  EXPECT_GT(value2->DetailTextLabel()->Frame().X(), value2->TextLabel()->Frame().MaxX());
  const auto subtitle = laidOut(UITableViewCellStyle::Subtitle);
  EXPECT_EQ(subtitle->DetailTextLabel()->Frame().Y(), subtitle->TextLabel()->Frame().MaxY());
  // The two lines sit centred: the top margin plus the bottom edge adds up to 44.
  EXPECT_NEAR(subtitle->TextLabel()->Frame().Y() + subtitle->DetailTextLabel()->Frame().MaxY(), 44, 1);

  // An image pushes the text right; a checkmark narrows the content.
  auto cell = laidOut(UITableViewCellStyle::Default);
  UIGraphicsBeginImageContextWithOptions({30, 30}, false, 1);
  cell->ImageView()->SetImage(UIGraphicsGetImageFromCurrentImageContext());
  UIGraphicsEndImageContext();
  cell->SetAccessoryType(UITableViewCellAccessoryType::Checkmark);
  cell->LayoutIfNeeded();
  // The 30-point image sits 10 from the left and centred: (44 − 30) / 2 = 7.
  EXPECT_EQ(cell->ImageView()->Frame(), CGRect(10, 7, 30, 30));
  // The text starts 10 past the image's end at 40.
  EXPECT_EQ(cell->TextLabel()->Frame().X(), 50);
  // The checkmark takes 30 points, leaving 290 for the content.
  EXPECT_EQ(cell->ContentView()->Frame().Width(), 290);
  // Selection lights the labels; reuse clears it.
  cell->SetSelected(true);
  EXPECT_TRUE(cell->TextLabel()->Highlighted());
  cell->PrepareForReuse();
  // PrepareForReuse clears both the selection and the label highlight.
  EXPECT_FALSE(cell->Selected());
  EXPECT_FALSE(cell->TextLabel()->Highlighted());
}

// A cell's background colour is its ground: in a plain table the whole row,
// in a grouped one the rounded plate only, so nothing of it shows past the
// plate's corners; a clear one leaves the plate unfilled. The same cell
// moved from a grouped table to a plain one takes its colour back.
TEST_F(TableViewTest, ACellsBackgroundColourFillsItsPlateWhenGrouped) {
  class Source : public CountingSource {
   public:
    Source() : CountingSource({2}) {}
    void WillDisplayCell(UITableView&, UITableViewCell& cell, NSIndexPath path) override {
      // Row 0 gets yellow and row 1 clear, set as the cell is about to be shown.
      cell.SetBackgroundColor(path.Row == 0 ? UIColor::YellowColor() : UIColor::ClearColor());
    }
  };
  struct Case {
    const char* name;
    UITableViewStyle style;
    NSIndexPath row;
    CGPoint inRow;  // from the cell's top left corner
    CoreGraphics::CGColor shown;
  };
  const CoreGraphics::CGColor yellow = UIColor::YellowColor()->CGColor(), ground = UIColor::GroupTableViewBackgroundColor()->CGColor();
  const Case cases[] = {
      {"grouped, middle of the plate", UITableViewStyle::Grouped, {0, 0}, {150, 22}, yellow},
      {"grouped, past the rounded corner", UITableViewStyle::Grouped, {0, 0}, {1, 1}, ground},
      {"grouped and clear, middle of the plate", UITableViewStyle::Grouped, {0, 1}, {150, 22}, ground},
      {"plain, the row's corner", UITableViewStyle::Plain, {0, 0}, {1, 1}, yellow},
  };
  for (const Case& c : cases) {
    auto table = UIKit::MakeView<UITableView>(CGRect(0, 0, 320, 460), c.style);
    auto source = std::make_shared<Source>();
    table->SetSource(source);
    Show(table);
    // The cell's origin is in window coordinates; rendering at scale 1 makes one point one pixel.
    const CGPoint corner = table->ConvertPointToView(table->CellForRowAtIndexPath(c.row)->Frame().Origin, window.get());
    const CoreGraphics::CGColor pixel =
        ui.Render(1)->PixelAt(static_cast<int>(corner.X + c.inRow.X), static_cast<int>(corner.Y + c.inRow.Y));
    EXPECT_NEAR(pixel.Red, c.shown.Red, 0.02) << c.name;
    EXPECT_NEAR(pixel.Green, c.shown.Green, 0.02) << c.name;
    EXPECT_NEAR(pixel.Blue, c.shown.Blue, 0.02) << c.name;
    // Removing the table lets the next case's table render alone.
    table->RemoveFromSuperview();
  }
  const auto movedOwner = MakeView<UITableViewCell>(UITableViewCellStyle::Default, "");
  UITableViewCell& moved = *movedOwner;
  moved.SetBackgroundColor(UIColor::YellowColor());
  moved.SetPlacement(UITableViewCellPlacement::GroupedTop);
  // Under a grouped placement the layer keeps no colour, so the colour can fill only the plate.
  EXPECT_EQ(moved.Layer().BackgroundColor(), std::nullopt);
  moved.SetPlacement(UITableViewCellPlacement::Plain);
  EXPECT_EQ(moved.Layer().BackgroundColor(), yellow);
  // The cell's own colour stays yellow throughout; only the layer's copy was taken away and given
  // back.
  EXPECT_EQ(moved.BackgroundColor(), UIColor::YellowColor());
}

}  // namespace
}  // namespace UIKit
