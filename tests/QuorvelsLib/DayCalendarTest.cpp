// The day calendar as a person sees it: boxes placed on the hour grid in
// columns, the hour labels, and a rendered day with overlapping events.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "QuorvelsLib/DayCalendar/CalendarDaytimelineView.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainQueue.h"
#include "tests/support/ReferenceImage.h"
#include "tests/support/UIKitDriver.h"

namespace QuorvelsLib::DayCalendar {
namespace {

using Foundation::DateTime;
using UIKit::CGRect;

// 2023-11-14 22:13:20 UTC: the manual clock's default start.
const DateTime kToday = DateTime::FromParts(2023, 11, 14);

// A moment relative to the start of kToday; day may be negative or beyond today.
struct Time {
  int day;  // days after today
  int hour, minute;
};

// Counts minutes from the start of kToday: {-1, 9, 0} gives -1440 + 540 = -900, which is 15:00 the
// day before.
DateTime At(Time t) { return kToday.AddMinutes(static_cast<std::int64_t>(t.day) * 1440 + t.hour * 60 + t.minute); }

// Builds an event view that is not placed yet; Show puts it into a calendar.
std::shared_ptr<CalendarDayEventView> Event(Time start, Time end, std::string title = "Event") {
  auto view = UIKit::MakeView<CalendarDayEventView>();
  view->SetStartDate(At(start));
  view->SetEndDate(At(end));
  view->SetTitle(std::move(title));
  return view;
}

// Each test owns a manual clock and a key window. Calendars shown in the window take today's date
// from that clock.
class DayCalendarTest : public MelodeckTest::MainQueueFixture {
 protected:
  // Shows `events` in a 320-wide calendar in a window, which reloads it.
  std::shared_ptr<CalendarDaytimelineView> Show(CalendarDaytimelineView::EventList events) {
    // A 320-wide frame puts a lone box at x 61 with width 249, as the cases below expect.
    auto calendar = UIKit::MakeView<CalendarDaytimelineView>(CGRect(0, 20, 320, 460));
    calendar->Events() = std::move(events);
    window_->AddSubview(calendar);
    return calendar;
  }
  // Only the event views among the scroll view's subviews count as boxes; every other subview is
  // skipped.
  static std::vector<std::shared_ptr<CalendarDayEventView>> Boxes(CalendarDaytimelineView& calendar) {
    std::vector<std::shared_ptr<CalendarDayEventView>> boxes;
    for (const auto& view : calendar.ScrollView()->Subviews()) {
      if (auto box = std::dynamic_pointer_cast<CalendarDayEventView>(view)) boxes.push_back(box);
    }
    return boxes;
  }

  MelodeckTest::ScopedManualClock clock_;
  // The window is made key and visible once per fixture, so every Show adds the calendar to a live
  // window.
  std::shared_ptr<UIKit::UIWindow> window_ = [] {
    auto window = UIKit::MakeView<UIKit::UIWindow>();
    window->MakeKeyAndVisible();
    return window;
  }();
};

// The y values fit 50 points an hour from y 14 at midnight: 10:00 gives 14 + 500 = 514, and 22:00
// gives 1114. Heights come in 25-point steps and are never below 25.
TEST_F(DayCalendarTest, BoxesLieOnTheHalfHourGrid) {
  const struct {
    const char* name;
    Time start, end;
    double y, height;
  } cases[] = {
      {"10:10-10:20", {0, 10, 10}, {0, 10, 20}, 514, 25},
      {"9:30-10:00", {0, 9, 30}, {0, 10, 0}, 489, 50},
      {"8:27 starts on the hour line", {0, 8, 27}, {0, 8, 40}, 414, 25},
      {"8:28 starts on the half-hour line", {0, 8, 28}, {0, 8, 40}, 439, 25},
      {"9:00-11:00", {0, 9, 0}, {0, 11, 0}, 464, 125},
      {"9:00-9:45", {0, 9, 0}, {0, 9, 45}, 464, 25},
      {"into the next day ends at 23:55", {0, 22, 0}, {1, 1, 0}, 1114, 100},
      {"an end before the start still gets a box", {0, 15, 0}, {0, 13, 0}, 764, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto event = Event(c.start, c.end);
    auto calendar = Show({event});
    ASSERT_EQ(Boxes(*calendar).size(), 1u);
    EXPECT_EQ(event->Frame(), CGRect(61, c.y, 249, c.height));
    // Each case removes its calendar so that the next Show counts a single box in a fresh
    // calendar.
    calendar->RemoveFromSuperview();
  }
}

// The three morning events chain into one group with two columns. The third can reuse column 0
// beside the first's box.
TEST_F(DayCalendarTest, OverlappingEventsShareTheWidthInColumns) {
  auto first = Event({0, 9, 0}, {0, 10, 0});
  auto second = Event({0, 9, 30}, {0, 11, 0});
  auto third = Event({0, 10, 0}, {0, 10, 30});  // starts where the first's box ends
  auto later = Event({0, 14, 0}, {0, 15, 0});
  auto calendar = Show({later, third, second, first});
  ASSERT_EQ(calendar->Layouts().size(), 2u);
  EXPECT_EQ(calendar->Layouts()[0]->Columns().size(), 2u);
  EXPECT_EQ(first->Column()->Index(), 0);
  EXPECT_EQ(second->Column()->Index(), 1);
  EXPECT_TRUE(second->Column()->IsLast());
  EXPECT_EQ(third->Column()->Index(), 0);
  // Two columns halve the 249-point width to 124.5 each, so the second column starts at 61 + 124.5
  // = 185.5.
  EXPECT_EQ(first->Frame(), CGRect(61, 464, 124.5, 75));
  EXPECT_EQ(second->Frame(), CGRect(185.5, 489, 124.5, 100));
  EXPECT_EQ(third->Frame(), CGRect(61, 514, 124.5, 25));
  EXPECT_EQ(later->Frame(), CGRect(61, 714, 249, 75));  // a group of its own, full width
  // Events are kept sorted by start.
  EXPECT_EQ(*calendar->Events(), (CalendarDaytimelineView::EventList{first, second, third, later}));
}

TEST_F(DayCalendarTest, ReloadPlacesOnlyTodaysEventsOnceAndTakesTodayAfresh) {
  auto yesterday = Event({-1, 9, 0}, {-1, 12, 0});
  auto today = Event({0, 10, 0}, {0, 11, 0});
  MelodeckTest::LogCapture log;
  // The today event is given twice, so the list holds a duplicate to drop.
  auto calendar = Show({yesterday, today, today});
  // The other day's event takes a column but gets no box; the repeated
  // view is placed once.
  EXPECT_EQ(Boxes(*calendar), (std::vector{today}));
  // The duplicate is dropped from the stored list, which leaves yesterday and today.
  EXPECT_EQ(calendar->Events()->size(), 2u);
  EXPECT_TRUE(log.Contains("10:0"));
  EXPECT_EQ(calendar->CurrentDate(), kToday);

  // A day later the same event belongs to yesterday. Reload reads the new date and takes that
  // event's box out of the scroll view.
  clock_->Advance(std::chrono::hours(24));
  calendar->Reload();
  EXPECT_EQ(calendar->CurrentDate(), kToday.AddMinutes(1440));
  EXPECT_TRUE(Boxes(*calendar).empty());
  EXPECT_EQ(today->Superview(), nullptr);
}

TEST_F(DayCalendarTest, AbsentEventsRemoveTheOldBoxesAndReframeTheGrid) {
  auto calendar = Show({Event({0, 9, 0}, {0, 10, 0})});
  ASSERT_EQ(Boxes(*calendar).size(), 1u);
  // A wrong timeline frame is set on purpose, so the reload must restore it.
  calendar->TimeLine()->SetFrame({0, 0, 10, 10});
  // Resetting leaves the calendar with no event list at all, rather than an empty one.
  calendar->Events().reset();
  calendar->Reload();
  EXPECT_TRUE(Boxes(*calendar).empty());
  // Even without events, the timeline and the content size return to the full 320 x 1270 grid.
  EXPECT_EQ(calendar->TimeLine()->Frame(), CGRect(0, 0, 320, 1270));
  EXPECT_EQ(calendar->ScrollView()->ContentSize(), UIKit::CGSize(320, 1270));
}

// A box start rounds down to a half hour and a box end rounds up to one; a time already on a half
// hour stays where it is.
TEST(CalendarDayEventView, BoxTimesRoundOutToHalfHours) {
  const struct {
    int minute;
    const char* boxStart;
    const char* boxEnd;
  } cases[] = {
      {0, "2023-11-14 10:00:00", "2023-11-14 10:00:00"},
      {1, "2023-11-14 10:00:00", "2023-11-14 10:30:00"},
      {30, "2023-11-14 10:30:00", "2023-11-14 10:30:00"},
      {31, "2023-11-14 10:30:00", "2023-11-14 11:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minute);
    const auto viewOwner = UIKit::MakeView<CalendarDayEventView>();
    CalendarDayEventView& view = *viewOwner;
    view.SetStartDate(At({0, 10, c.minute}));
    // Start and end are the same minute, so any difference between box start and box end comes
    // from rounding alone.
    view.SetEndDate(At({0, 10, c.minute}).AddMinutes(0));
    EXPECT_EQ(view.BoxStart().Format(), c.boxStart);
    EXPECT_EQ(view.BoxEnd().Format(), c.boxEnd);
  }
  const auto lateEveningOwner = UIKit::MakeView<CalendarDayEventView>();
  CalendarDayEventView& lateEvening = *lateEveningOwner;
  // Only the end is set here. 23:45 rounds up past midnight into the next day.
  lateEvening.SetEndDate(At({0, 23, 45}));
  EXPECT_EQ(lateEvening.BoxEnd().Format(), "2023-11-15 00:00:00");
}

TEST(CalendarEventColumn, RefusesAViewPlacedTwiceAndAnIndexWithoutLayout) {
  auto view = Event({0, 9, 0}, {0, 10, 0});
  auto column = std::make_shared<CalendarEventColumn>();
  column->Add(view);
  EXPECT_EQ(view->Column(), column);
  // A view already placed in a column is refused, even by that same column.
  EXPECT_THROW(column->Add(view), std::logic_error);
  // A column that belongs to no layout has no index to give, and it reports itself as not last.
  EXPECT_THROW(column->Index(), std::logic_error);
  EXPECT_FALSE(column->IsLast());
  auto layout = std::make_shared<CalendarEventColumnLayout>();
  // An empty layout overlaps nothing but has no span start to report.
  EXPECT_FALSE(layout->Overlaps(*view));
  EXPECT_THROW(layout->SpanStart(), std::logic_error);
}

TEST(TimeLineView, LabelsTheTwentySixSlotsOnATwelveHourClock) {
  const auto gridOwner = UIKit::MakeView<TimeLineView>(CGRect(0, 0, 320, 1270));
  TimeLineView& grid = *gridOwner;
  const auto& times = grid.TimeLabels();
  const auto& periods = grid.PeriodLabels();
  // A second call returns the same address, so the labels are built once and kept.
  EXPECT_EQ(&times, &grid.TimeLabels());  // built once
  const std::vector<std::string> expectedTimes = {"12", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "Noon",
                                                  "1",  "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", ""};
  EXPECT_EQ(std::vector<std::string>(times.begin(), times.end()), expectedTimes);
  for (std::size_t slot = 0; slot < TimeLineView::SlotCount; ++slot) {
    SCOPED_TRACE(slot);
    // Noon and the last slot have no period. The 12 at slot 24 is midnight again and counts as AM.
    const char* expected = slot == 12 || slot == 25 ? "" : slot < 12 || slot == 24 ? "AM" : "PM";
    EXPECT_EQ(periods[slot], expected);
  }
}

// Runs once for each screen scale given by the instantiation below.
class DayCalendarScreenshotTest : public DayCalendarTest, public ::testing::WithParamInterface<int> {};

TEST_P(DayCalendarScreenshotTest, ADayWithOverlappingEvents) {
  const int scale = GetParam();
  // The main screen's scale is global, so it is set back to 1 right after rendering.
  UIKit::UIScreen::MainScreen().SetScale(scale);
  auto standUp = Event({0, 9, 0}, {0, 10, 0}, "Stand-up");
  standUp->SetSubtitle("Room 4");
  auto review = Event({0, 9, 30}, {0, 11, 0}, "Design review");
  review->SetSubtitle("Second floor, by the window");
  auto coffee = Event({0, 10, 0}, {0, 10, 30}, "Coffee");
  auto calendar = Show({standUp, review, coffee});
  // An offset of 400 brings the 9:00 to 11:00 boxes, at y 464 to 589, into the 460-high frame.
  calendar->ScrollView()->SetContentOffset({0, 400});
  MelodeckTest::UIKitDriver ui(window_.get());
  const auto actual = ui.Render(scale);
  UIKit::UIScreen::MainScreen().SetScale(1);
  // The scale picks the reference image: the @2x file for scale 2, the plain name for scale 1.
  const auto reference = std::filesystem::path(MELODECK_SOURCE_DIR) / "tests/QuorvelsLib/reference" /
                         ("day-calendar" + std::string(scale == 2 ? "@2x" : "") + ".png");
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(actual, reference));
}

INSTANTIATE_TEST_SUITE_P(Scales, DayCalendarScreenshotTest, ::testing::Values(1, 2));

}  // namespace
}  // namespace QuorvelsLib::DayCalendar
