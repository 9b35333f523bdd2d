// Pictures of the date rows and the month calendar at scale 1 and 2, on a
// known day in a known zone.

#include <gtest/gtest.h>

#include "TableDialog/CalendarMonthView.h"
#include "TableDialog/DateElement.h"
#include "TableDialog/DateTimeElement.h"
#include "TableDialog/TimeElement.h"
#include "tests/TableDialog/KnownTime.h"
#include "tests/TableDialog/ScreenshotFixture.h"

namespace TableDialog {
namespace {

using Foundation::DateTime;

class DateScreenshotTest : public ScreenshotFixture {
 protected:
  // The fixed Berlin clock keeps the dates in the pictures the same from run to run.
  KnownTime time_{"Europe/Berlin", "2026-02-10 12:00:00"};
};

TEST_F(DateScreenshotTest, DateRowsWithTheCalendarUp) {
  const DateTime when = DateTime::Parse("2026-02-14 08:30:00");
  auto root = std::make_shared<RootElement>("Event");
  auto section = std::make_shared<Section>("When");
  auto day = std::make_shared<DateElement>("Day", when);
  section->AddAll(
      {day, std::make_shared<TimeElement>("Starts", when), std::make_shared<DateTimeElement>("Reminder", DateTime())});
  root->Add(section);
  auto dialog = std::make_shared<DialogViewController>(root);
  // The search bar tint also colours the calendar's toolbar, so it shows in the second picture.
  dialog->SetSearchBarTintColor(UIKit::UIColor::FromRGBA(0.2, 0.3, 0.45));
  Show(dialog);
  ExpectLooksLike("date-rows");
  // Tapping the first row opens the calendar for the Day row.
  ui->Tap(*dialog->TableView()->CellForRowAtIndexPath({0, 0}));
  ui->Settle();
  ASSERT_NE(day->Calendar(), nullptr);
  ExpectLooksLike("date-rows-calendar");
}

TEST_F(DateScreenshotTest, AMonthWithTodaySelectedAndMarkedDays) {
  // Berlin's midnight of February day d, the form the calendar marks.
  const auto berlin = [](int d) {
    return Foundation::TimeZone("Europe/Berlin").ToUtc(DateTime::FromParts(2026, 2, d));
  };
  // Opened on the 18th, with the 3rd, 10th, 18th and 25th marked, one week apart.
  auto calendar = UIKit::MakeView<CalendarMonthView>(
      DateTime::Parse("2026-02-18 09:00:00"), std::vector<DateTime>{berlin(3), berlin(10), berlin(18), berlin(25)});
  // A plain white window instead of Show, since the calendar is the only view.
  window = UIKit::MakeView<UIKit::UIWindow>();
  window->SetBackgroundColor(UIKit::UIColor::WhiteColor());
  window->AddSubview(calendar);
  window->MakeKeyAndVisible();
  ui.emplace(window.get());
  ExpectLooksLike("month-calendar");
}

}  // namespace
}  // namespace TableDialog
