// The month calendar in Central Europe on a known day: its grids, touches
// on them, month changes and quick choices, driven as a person does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIWindow.h"
#include "TableDialog/CalendarMonthView.h"
#include "TableDialog/CalendarMonthViewController.h"
#include "tests/TableDialog/KnownTime.h"
#include "tests/support/LostTouch.h"
#include "tests/support/MainQueue.h"
#include "tests/support/UIKitDriver.h"

namespace TableDialog {
namespace {

using Foundation::DateTime;

// Parses a literal instant; the grids then read it in Berlin's zone, so an evening UTC time can
// fall on the next local day.
DateTime Utc(const char* text) { return DateTime::Parse(text); }
// The first instant of a local day in Berlin (winter time: 23:00 UTC the day before).
DateTime BerlinDay(int year, int month, int day) {
  // FromParts gives the wall-clock midnight and the zone converts it, so the offset follows the
  // date: a summer day comes out two hours before midnight UTC rather than one.
  return Foundation::TimeZone("Europe/Berlin").ToUtc(DateTime::FromParts(year, month, day));
}

// One grid read back as day numbers: inactive tiles before the first active one are leading,
// inactive tiles after it are trailing; today and selected stay 0 when no tile has that state.
struct Tiles {
  std::vector<int> leading, trailing, marked;
  int today = 0, selected = 0;
};

// Walks the tiles in display order. For Feb 2024, which starts on a Thursday, tiles 28 to 31 come
// before day 1 and fill leading, days 1 to 29 are active, and the closing 1 and 2 fill trailing.
Tiles Read(const MonthGridView& grid) {
  Tiles tiles;
  bool seenActive = false;
  for (const auto& tile : grid.DayTiles()) {
    const int number = std::stoi(tile->Text());
    // The test uses seenActive from before this tile, and an inactive tile never sets it, so only
    // an active tile can switch the split from leading to trailing.
    if (!tile->Active()) (seenActive ? tiles.trailing : tiles.leading).push_back(number);
    seenActive = seenActive || tile->Active();
    if (tile->Marked()) tiles.marked.push_back(number);
    // A later flagged tile overwrites an earlier one; 0 remains when none is flagged.
    if (tile->Today()) tiles.today = number;
    if (tile->Selected()) tiles.selected = number;
  }
  // Cross-checks the grid's own selected view against the tile flag; with no selected view the
  // check is skipped and selected may stay 0, as in the November case.
  if (grid.SelectedDayView()) {
    EXPECT_EQ(std::stoi(grid.SelectedDayView()->Text()), tiles.selected);
  }
  return tiles;
}

// Helpers use calendar_ and ui_, so they need Open, Present or a test's own setup of those members
// first.
class CalendarMonthViewTest : public MelodeckTest::MainQueueFixture {
 public:  // the case tables' touches drive the fixture
  // Tears down in order: the window first, then the shared application state, so the next test
  // starts from a fresh application.
  ~CalendarMonthViewTest() override {
    window_.reset();
    UIKit::UIApplication::ResetShared();
  }
  // Builds a calendar for date, with a toolbar when asked, sizes it, puts it in a fresh window and
  // returns it; calendar_ holds the same object.
  std::shared_ptr<CalendarMonthView> Open(DateTime date, bool toolbar = false) {
    calendar_ = UIKit::MakeView<CalendarMonthView>(date, toolbar);
    // Framed to its whole size, toolbar included, as the date rows show it.
    calendar_->SetFrame({{0, 0}, calendar_->TotalSize()});
    // Presenting replaces window_ and ui_, so opening once per case drops the previous case's
    // window.
    Present();
    return calendar_;
  }
  // Each call makes a new key window holding calendar_ and a driver bound to it; Settle lets
  // layout and queued work finish before any touch.
  void Present() {
    window_ = UIKit::MakeView<UIKit::UIWindow>();
    window_->AddSubview(calendar_);
    window_->MakeKeyAndVisible();
    ui_.emplace(window_.get());
    ui_->Settle();
  }
  // The middle of tile `index` of the current grid, in the window.
  UIKit::CGPoint TilePoint(std::size_t index) const {
    // at() throws std::out_of_range for an index past the grid, e.g. 28 in a four-row month of 28
    // tiles.
    const auto& tile = calendar_->Grid()->DayTiles().at(index);
    // A nullptr target converts the point into window coordinates.
    return tile->ConvertPointToView({23, 22}, nullptr);
  }
  // Matches only active tiles by their tag, so in Feb 2024 day 30 finds nothing rather than the
  // leading Jan 30 tile. On a miss it records a failure and returns 0, and the caller goes on with
  // the first tile.
  std::size_t IndexOfDay(int day) const {
    const auto& tiles = calendar_->Grid()->DayTiles();
    for (std::size_t i = 0; i < tiles.size(); ++i)
      if (tiles[i]->Active() && tiles[i]->Tag() == day) return i;
    ADD_FAILURE() << "no day " << day;
    return 0;
  }
  std::string Month() const {
    // The stored month start is an instant; reading it in the calendar's zone keeps Berlin's
    // midnight of Feb 1 (Jan 31, 23:00 UTC) in February.
    const DateTime local = calendar_->Zone().ToLocal(calendar_->CurrentMonthYear());
    // Keeps the year and month, e.g. "2026-02", which the cases compare as text.
    return local.Format().substr(0, 7);
  }
  // Taps the toolbar's quick choice with this title.
  void Choose(const std::string& title) {
    ui_->Settle();
    for (const auto& item : calendar_->Toolbar()->Items())
      if (item->Title() == title) return ui_->Tap(*calendar_->Toolbar()->ViewForItem(*item));
    ADD_FAILURE() << "no quick choice " << title;
  }
  // Only MonthGridView children count, so other scroll view subviews never change the result;
  // after a slide settles the tests expect exactly one.
  std::size_t GridsInScrollView() const {
    std::size_t grids = 0;
    for (const auto& view : calendar_->ScrollView()->Subviews())
      if (std::dynamic_pointer_cast<MonthGridView>(view)) ++grids;
    return grids;
  }

  // Clock and zone start from this known Berlin setting; cases move the clock with Set before they
  // build a calendar.
  KnownTime time_{"Europe/Berlin", "2026-02-10 12:00:00"};
  std::shared_ptr<UIKit::UIWindow> window_;
  std::shared_ptr<CalendarMonthView> calendar_;
  // Empty until Present or a test binds a driver to a window; emplace replaces any earlier one.
  std::optional<MelodeckTest::UIKitDriver> ui_;
};

TEST_F(CalendarMonthViewTest, LaysOutEachMonthInWeekRowsFromSunday) {
  struct Case {
    const char* name;
    const char* now;
    DateTime opened;
    int forward;  // months moved on after opening
    std::vector<DateTime> markedDays;
    // firstWeekday counts from Sunday as 0, so Thursday is 4 and Saturday 6; lines is the week-row
    // count less one. Feb 2024 starts on a Thursday, so 4 + 29 = 33 tiles need five rows and lines
    // is 4.
    int firstWeekday, lines;
    // expected holds leading, trailing, marked, today and selected in Tiles order; 0 for today or
    // selected means no tile.
    Tiles expected;
  };
  // Today comes from now and selected from the opened date. In the leap case 22:59:59 UTC is still
  // the 29th in Berlin; Mar 2025, opened on the 31st with now in 2024, shows no today; the
  // November case has no 31st to select.
  const Case cases[] = {
      {"Feb 2026 starts on a Sunday, ends on a Saturday",
       "2026-02-10 12:00:00",
       Utc("2026-02-14 09:00:00"),
       0,
       {BerlinDay(2026, 2, 3), Utc("2026-02-27 23:30:00")},  // the 28th, local
       0,
       3,
       {{}, {}, {3, 28}, 10, 14}},
      {"Feb 2024, leap",
       "2024-02-29 22:59:59",
       Utc("2024-02-05 10:00:00"),
       0,
       {BerlinDay(2024, 1, 30), BerlinDay(2024, 3, 2)},  // a leading and a trailing day, by their own dates
       4,
       4,
       {{28, 29, 30, 31}, {1, 2}, {30, 2}, 29, 5}},
      {"Mar 2025 needs six rows",
       "2024-06-01 12:00:00",
       Utc("2025-03-31 12:00:00"),
       0,
       {},
       6,
       5,
       {{23, 24, 25, 26, 27, 28}, {1, 2, 3, 4, 5}, {}, 0, 31}},
      {"Nov 2024 from Oct 31 selects nothing",
       "2024-11-30 23:30:00",
       Utc("2024-10-31 12:00:00"),
       1,
       {},
       5,
       4,
       {{27, 28, 29, 30, 31}, {}, {}, 0, 0}},  // 23:30 UTC is already Dec 1 in Berlin
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The clock is set before the calendar is built, so the calendar is made under this case's
    // now.
    time_.Set(c.now);
    // Built without a window: nothing is framed or presented, and the grid is read straight from
    // the view.
    calendar_ = UIKit::MakeView<CalendarMonthView>(c.opened, c.markedDays);
    // Each step moves one month forward; false is the non-sliding form, against true in the
    // sliding test.
    for (int i = 0; i < c.forward; ++i) calendar_->MoveToMonth(true, false);
    const MonthGridView& grid = *calendar_->Grid();
    EXPECT_EQ(grid.FirstWeekday(), c.firstWeekday);
    EXPECT_EQ(grid.Lines(), c.lines);
    const Tiles tiles = Read(grid);
    EXPECT_EQ(tiles.leading, c.expected.leading);
    EXPECT_EQ(tiles.trailing, c.expected.trailing);
    EXPECT_EQ(tiles.marked, c.expected.marked);
    EXPECT_EQ(tiles.today, c.expected.today);
    EXPECT_EQ(tiles.selected, c.expected.selected);
    // Seven tiles per row and lines + 1 rows: 28 for Feb 2026, 42 for Mar 2025.
    EXPECT_EQ(grid.DayTiles().size(), static_cast<std::size_t>(7 * (c.lines + 1)));
    // The scroll view holds just the week rows at 44 points each, e.g. 4 × 44 = 176 for Feb 2026.
    EXPECT_EQ(calendar_->ScrollView()->Frame().Height(), (c.lines + 1) * 44.0);
    // The total adds one more 44-point band to the rows, 220 for Feb 2026; a toolbar adds another,
    // as the next test checks.
    EXPECT_EQ(calendar_->TotalSize().Height, (c.lines + 2) * 44.0);
  }
}

TEST_F(CalendarMonthViewTest, OpensOnNowBeforeTwentyTenAndKeepsItsToolbarTint) {
  // A date before 2010 is replaced by now: the current date becomes the clock's instant, and the
  // month start becomes Berlin's midnight of Feb 1, 2026.
  const auto old = UIKit::MakeView<CalendarMonthView>(DateTime::FromParts(2009, 12, 31));
  EXPECT_EQ(old->CurrentDate(), Utc("2026-02-10 12:00:00"));
  EXPECT_EQ(old->CurrentMonthYear(), BerlinDay(2026, 2, 1));
  EXPECT_EQ(old->ToolbarColor(), nullptr);
  old->SetToolbarColor(UIKit::UIColor::RedColor());  // no toolbar: nothing to tint
  EXPECT_EQ(old->ToolbarColor(), nullptr);
  // The true argument adds the toolbar, which keeps the tint it is given.
  const auto withBar = UIKit::MakeView<CalendarMonthView>(Utc("2026-02-14 09:00:00"), true);
  withBar->SetToolbarColor(UIKit::UIColor::RedColor());
  EXPECT_EQ(withBar->ToolbarColor(), UIKit::UIColor::RedColor());
  // Feb 2026: a 44-point band, four week rows and the 44-point toolbar make 264 points.
  EXPECT_EQ(withBar->TotalSize().Height, 44 + 4 * 44 + 44.0);
  // The toolbar starts where the week rows end, at 44 + 176 = 220.
  EXPECT_EQ(withBar->Toolbar()->Frame().Y(), 44 + 4 * 44.0);
}

TEST_F(CalendarMonthViewTest, SelectsTouchedDaysAndTurnsOnInactiveOnes) {
  struct Case {
    const char* name;
    DateTime opened;
    std::function<void(CalendarMonthViewTest&)> touch;
    std::vector<DateTime> selected;  // DateSelected, in order
    std::vector<DateTime> finished;  // SelectionFinished
    const char* month;
    // The day number Read finds flagged after the touch, in whichever month is then shown.
    int selectedTile;
  };
  // Inactive tiles turn the month instead of choosing a day. In Feb 2024, with the 5th selected,
  // the last tile (Mar 2, below 16) shows March and the first (Jan 28, from 16) shows January.
  // Neither reports a day, the finish still gives Feb 5 and tile 5 stays flagged. Dragging onto
  // such a tile changes nothing.
  const Case cases[] = {
      {"tap on a day",
       Utc("2026-02-14 09:00:00"),
       [](CalendarMonthViewTest& t) { t.ui_->TapAt(t.TilePoint(t.IndexOfDay(12))); },
       {BerlinDay(2026, 2, 12)},
       {BerlinDay(2026, 2, 12)},
       "2026-02",
       12},
      {"tap on the selected day",
       Utc("2026-02-14 09:00:00"),
       [](CalendarMonthViewTest& t) { t.ui_->TapAt(t.TilePoint(t.IndexOfDay(14))); },
       {},
       {BerlinDay(2026, 2, 14)},
       "2026-02",
       14},
      {"drag over two days",
       Utc("2026-02-14 09:00:00"),
       [](CalendarMonthViewTest& t) {
         // Drags from the 12th to the 13th in two steps: each day entered is reported in order,
         // and only the last one finishes.
         t.ui_->DragInWindow(t.TilePoint(t.IndexOfDay(12)), t.TilePoint(t.IndexOfDay(13)), 2);
       },
       {BerlinDay(2026, 2, 12), BerlinDay(2026, 2, 13)},
       {BerlinDay(2026, 2, 13)},
       "2026-02",
       13},
      {"tap on a trailing day (below 16)",
       Utc("2024-02-05 10:00:00"),
       [](CalendarMonthViewTest& t) { t.ui_->TapAt(t.TilePoint(t.calendar_->Grid()->DayTiles().size() - 1)); },
       {},
       {BerlinDay(2024, 2, 5)},
       "2024-03",
       5},
      {"tap on a leading day (from 16)",
       Utc("2024-02-05 10:00:00"),
       [](CalendarMonthViewTest& t) { t.ui_->TapAt(t.TilePoint(0)); },
       {},
       {BerlinDay(2024, 2, 5)},
       "2024-01",
       5},
      {"drag onto a leading day",
       Utc("2024-02-05 10:00:00"),
       [](CalendarMonthViewTest& t) { t.ui_->DragInWindow(t.TilePoint(t.IndexOfDay(5)), t.TilePoint(1), 1); },
       {},
       {BerlinDay(2024, 2, 5)},
       "2024-02",
       5},
      {"drag below the last row",
       Utc("2026-02-14 09:00:00"),
       [](CalendarMonthViewTest& t) {
         // Starts on the selected 14th and ends 200 points lower, below the last week row; no day
         // is reported and the finish keeps the 14th.
         const UIKit::CGPoint from = t.TilePoint(t.IndexOfDay(14));
         t.ui_->DragInWindow(from, {from.X, from.Y + 200}, 1);
       },
       {},
       {BerlinDay(2026, 2, 14)},
       "2026-02",
       14},
      {"end with no day selected",
       Utc("2024-10-31 12:00:00"),
       [](CalendarMonthViewTest& t) {
         t.calendar_->MoveToMonth(true, false);  // Nov has no 31st
         t.ui_->TapAt(t.TilePoint(0));           // Oct 27: back to October
       },
       {},
       {},
       "2024-10",
       31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.opened);
    // In the last case the tap begins with nothing selected, since November has no 31st, so
    // SelectionFinished never fires although October shows the 31st again.
    std::vector<DateTime> selected, finished;
    calendar_->DateSelected = [&](DateTime date) { selected.push_back(date); };
    calendar_->SelectionFinished = [&](DateTime date) { finished.push_back(date); };
    c.touch(*this);
    // Settles before the checks, so touch handling queued on the main queue has run.
    ui_->Settle();
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(finished, c.finished);
    EXPECT_EQ(Month(), c.month);
    EXPECT_EQ(Read(*calendar_->Grid()).selected, c.selectedTile);
  }
}

TEST_F(CalendarMonthViewTest, ATouchLostWhileTheFingerIsDownFinishesNoSelection) {
  // The calendar is built inside the helper's holder view rather than by Open, so only window_ is
  // set here.
  window_ = UIKit::MakeView<UIKit::UIWindow>();
  window_->MakeKeyAndVisible();
  MelodeckTest::ExpectNoActionOnceTheTouchIsLost(*window_, "month grid", [](UIKit::UIView& holder) {
    auto calendar = UIKit::MakeView<CalendarMonthView>(Utc("2026-02-14 09:00:00"), false);
    calendar->SetFrame({{0, 0}, calendar->TotalSize()});
    // The flag lives on the heap, shared by the callback and the probe returned below, since both
    // closures outlive this lambda's frame.
    auto finished = std::make_shared<bool>(false);
    calendar->SelectionFinished = [finished](DateTime) { *finished = true; };
    holder.AddSubview(calendar);
    holder.LayoutIfNeeded();
    const std::shared_ptr<MonthGridView> grid = calendar->Grid();
    // Tile 20 of Feb 2026, whose first weekday is Sunday, is the 21st; the touch starts and ends
    // on that point.
    const UIKit::CGPoint at = grid->DayTiles().at(20)->ConvertPointToView({23, 22}, nullptr);
    // The helper gets the touched grid, the start and end points, and a probe that tells whether a
    // selection finished once the touch is lost.
    return MelodeckTest::TouchedView{grid, at, at, [finished] { return *finished; }};
  });
}

TEST_F(CalendarMonthViewTest, SlidesToTheNextOrPreviousMonthAndKeepsOneGrid) {
  struct Case {
    const char* name;
    DateTime opened;
    std::function<void(CalendarMonthView&)> change;
    const char* month;
    double oldGridY;  // where the old grid ends: minus the slide's distance
    double scrollHeight;
    // 1 when the week-row height differs, e.g. Jan 2026 (220) to Feb 2026 (176); 0 from Dec 2024
    // to Jan 2025, both five rows.
    int sizeChanges;
  };
  // Moving forward, the old grid rises by its own height, less one row unless the new month starts
  // on a Sunday. Moving back, it falls by the new grid's height, less one row unless the month
  // left starts on a Sunday. So Dec 2024 (220) to Jan 2025, a Wednesday start, ends at −176, and
  // Apr 2025 back to Mar 2025 (264) ends at 220.
  const Case cases[] = {
      {"into a Sunday month", Utc("2026-01-15 12:00:00"), [](CalendarMonthView& c) { c.MoveToMonth(true, true); },
       "2026-02", -(4 * 44 + 44.0), 4 * 44.0, 1},
      {"back from a Sunday month", Utc("2026-03-15 12:00:00"), [](CalendarMonthView& c) { c.MoveToMonth(false, true); },
       "2026-02", 3 * 44 + 44.0, 4 * 44.0, 1},
      {"back to a longer month", Utc("2025-04-15 12:00:00"), [](CalendarMonthView& c) { c.MoveToMonth(false, true); },
       "2025-03", 5 * 44.0, 6 * 44.0, 1},
      {"over a year's end", Utc("2024-12-15 12:00:00"), [](CalendarMonthView& c) { c.MoveToMonth(true, true); },
       "2025-01", -(4 * 44.0), 5 * 44.0, 0},
      {"to a date in the shown month", Utc("2026-02-14 09:00:00"),
       [](CalendarMonthView& c) { c.MoveToDate(Utc("2026-02-20 09:00:00"), true); }, "2026-02", -(4 * 44.0), 4 * 44.0,
       0},  // rebuilt at once; the grid to come starts on a Sunday
      {"to a date months ahead", Utc("2026-02-14 09:00:00"),
       [](CalendarMonthView& c) { c.MoveToDate(Utc("2026-05-20 09:00:00"), true); }, "2026-05", -(3 * 44.0), 6 * 44.0,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.opened);
    int sizeChanges = 0;
    std::vector<DateTime> months;
    calendar_->SizeChanged = [&] { ++sizeChanges; };
    calendar_->MonthChanged = [&](DateTime month) { months.push_back(month); };
    // Kept so the leaving grid can be checked during and after its slide.
    const std::shared_ptr<MonthGridView> old = calendar_->Grid();
    c.change(*calendar_);
    EXPECT_EQ(Month(), c.month);
    // ASSERT, because months[0] is read next.
    ASSERT_EQ(months.size(), 1u);
    EXPECT_EQ(months[0], calendar_->CurrentMonthYear());
    EXPECT_EQ(old->Frame().Y(), c.oldGridY);
    // Right after the call the old grid is already at its end frame and fully transparent, and the
    // new one is at the top; only the removal waits for the slide.
    EXPECT_EQ(old->Alpha(), 0);
    EXPECT_EQ(calendar_->Grid()->Frame().Y(), 0);
    EXPECT_EQ(calendar_->ScrollView()->Frame().Height(), c.scrollHeight);
    EXPECT_EQ(sizeChanges, c.sizeChanges);
    // With a SizeChanged handler set, the calendar's own frame follows its total size.
    EXPECT_EQ(calendar_->Frame().Size.Height, calendar_->TotalSize().Height);
    // Touches stay enabled while the slide runs.
    EXPECT_TRUE(calendar_->UserInteractionEnabled());
    ui_->Settle();  // the slide ends: the old grid goes
    EXPECT_EQ(GridsInScrollView(), 1u);
    EXPECT_EQ(old->Superview(), nullptr);
  }
}

TEST_F(CalendarMonthViewTest, QuickChoicesReportADateOrShowItsMonth) {
  time_.Set("2026-02-26 10:00:00");
  Open(Utc("2026-02-14 09:00:00"), true);
  std::vector<DateTime> reported;
  calendar_->DateSelected = [&](DateTime date) { reported.push_back(date); };
  // With a DateSelected handler each choice is reported as an instant at now's clock time: Today
  // is now, Tomorrow one day later, and Next week seven days later, which here is already March 5.
  for (const char* choice : {"Today", "Tomorrow", "Next week"}) Choose(choice);
  EXPECT_EQ(reported, (std::vector<DateTime>{Utc("2026-02-26 10:00:00"), Utc("2026-02-27 10:00:00"),
                                             Utc("2026-03-05 10:00:00")}));
  EXPECT_EQ(Month(), "2026-02");  // a reported choice leaves the month

  // Without a DateSelected handler a choice shows its month instead: Next week moves to March,
  // Today back to February.
  calendar_->DateSelected = nullptr;
  calendar_->SizeChanged = [] {};  // so the calendar takes its new size, toolbar included
  Choose("Next week");
  // Lets the month change finish before the month is read.
  ui_->Settle();
  EXPECT_EQ(Month(), "2026-03");
  Choose("Today");
  ui_->Settle();
  EXPECT_EQ(Month(), "2026-02");
}

TEST_F(CalendarMonthViewTest, TheStandAloneScreenWritesThePickedDayIntoItsRowWhenLeft) {
  const DateTime opened = Utc("2026-02-14 09:00:00");
  const auto row = std::make_shared<DateTimeElement>("When", opened);
  const auto navigation = std::make_shared<UIKit::UINavigationController>(std::make_shared<UIKit::UIViewController>());
  window_ = UIKit::MakeView<UIKit::UIWindow>();
  window_->AddSubview(navigation->View());
  window_->MakeKeyAndVisible();
  ui_.emplace(window_.get());
  // The same row serves both passes: the first screen writes into it when popped, and the second
  // has no row, so the first pass's value stays.
  for (const bool withRow : {true, false}) {
    SCOPED_TRACE(withRow ? "with a row" : "without a row");
    // One constructor takes the row to write to; the other takes none.
    const auto screen = withRow ? std::make_shared<CalendarMonthViewController>(row)
                                : std::make_shared<CalendarMonthViewController>();
    navigation->PushViewController(screen, false);
    ui_->Settle();
    // MonthView is read only after the push has settled.
    calendar_ = screen->MonthView();
    ASSERT_NE(calendar_, nullptr);
    // Tapping the 20th only moves the working date, to Berlin's midnight of Feb 20.
    ui_->TapAt(TilePoint(IndexOfDay(20)));
    EXPECT_EQ(screen->WorkingDate(), BerlinDay(2026, 2, 20));
    if (withRow) {
      EXPECT_EQ(row->DateValue(), opened);  // not before the screen goes
    }
    ui_->TapAt(calendar_->ConvertPointToView({286, 21}, nullptr));  // the next month marks its even days
    ui_->Settle();
    // Every active tile of the month now shown is marked exactly when its day number is even.
    for (const auto& tile : calendar_->Grid()->DayTiles()) {
      if (tile->Active()) {
        EXPECT_EQ(tile->Marked(), tile->Tag() % 2 == 0) << tile->Tag();
      }
    }
    // In the first pass, popping is what writes the working date into the row.
    navigation->PopViewControllerAnimated(false);
    ui_->Settle();
  }
  EXPECT_EQ(row->DateValue(), BerlinDay(2026, 2, 20));  // the second screen had no row to write
  // The row's text shows the written day as year-month-day.
  EXPECT_EQ(row->Value(), "2026-02-20");
}

}  // namespace
}  // namespace TableDialog
