// The date, time and date-time rows: their texts in three zones, and
// editing them with the calendar and the picker as a person does.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "Platform/UIKit/UIBarButtonItemView.h"
#include "Platform/UIKit/UINavigationItem.h"
#include "Platform/UIKit/UITableViewCell.h"
#include "Platform/UIKit/UIToolbar.h"
#include "TableDialog/DateElement.h"
#include "TableDialog/DateTimeElement.h"
#include "TableDialog/TimeElement.h"
#include "tests/TableDialog/DialogFixture.h"
#include "tests/TableDialog/KnownTime.h"

namespace TableDialog {
namespace {

using Foundation::DateTime;

// Parses a literal instant; the texts then read it in whichever local zone the case sets.
DateTime Utc(const char* text) { return DateTime::Parse(text); }

// Each helper settles the driver first, so queued layout and slides have run before a cell, button
// or tile is looked up.
class DateTimeElementTest : public DialogFixture {
 public:  // the case tables' steps drive the fixture
  std::string RowText(int row) {
    ui->Settle();
    const auto cell = dialog->TableView()->CellForRowAtIndexPath({0, row});
    // A row whose cell is not on screen reads "<no cell>" instead of failing.
    return cell ? cell->DetailTextLabel()->Text() : "<no cell>";
  }
  void TapRow(int row) {
    ui->Settle();
    ui->Tap(*dialog->TableView()->CellForRowAtIndexPath({0, row}));
    ui->Settle();
  }
  // Taps the bar button titled `title` wherever it is shown.
  void TapButton(const std::string& title) {
    ui->Settle();
    const auto button = ui->Find<UIKit::UIBarButtonItemView>([&](const UIKit::UIBarButtonItemView& view) {
      // Requiring a window skips button views that are not on screen.
      return view.Item()->Title() == title && view.Window();
    });
    ASSERT_NE(button, nullptr) << title;
    ui->Tap(*button);
    ui->Settle();
  }
  void ShowElement(std::shared_ptr<DateTimeElement> row) {
    // Replaces element and dialog, wires the two callbacks to the counters, and adds a second row
    // that a case can tap to leave the first.
    element = std::move(row);
    element->Closed = [this] { ++closed; };
    element->DateSelected = [this](DateTime date) { selected.push_back(date); };
    dialog = ShowRows({element, std::make_shared<StringElement>("Other", "value", [] {})});
    // The red tint is what the calendar's toolbar is expected to take over.
    dialog->SetSearchBarTintColor(UIKit::UIColor::RedColor());
    // Known left and right items, which an editor replaces while open and BarRestored checks for
    // afterwards.
    dialog->NavigationItem()->SetLeftBarButtonItem(savedLeft);
    dialog->NavigationItem()->SetRightBarButtonItem(savedRight);
  }
  // The editor in the window now: "calendar", "picker" or "none".
  std::string Editor() {
    ui->Settle();
    // The calendar is looked for first; a view counts only while it is in a window.
    if (ui->Find<CalendarMonthView>([](const CalendarMonthView& v) { return v.Window() != nullptr; })) return "calendar";
    if (ui->Find<UIKit::UIDatePicker>([](const UIKit::UIDatePicker& v) { return v.Window() != nullptr; }))
      return "picker";
    return "none";
  }
  // Taps day `day` of the calendar's shown month.
  void TapDay(int day) {
    ui->Settle();
    // Only active tiles count, so a leading or trailing tile with the same number is never tapped.
    for (const auto& tile : element->Calendar()->Grid()->DayTiles())
      if (tile->Active() && tile->Tag() == day) return ui->Tap(*tile);
    ADD_FAILURE() << "no day " << day;
  }
  bool BarRestored() const {
    // Pointer identity: the very items set in ShowElement must be back.
    return dialog->NavigationItem()->LeftBarButtonItem() == savedLeft &&
           dialog->NavigationItem()->RightBarButtonItem() == savedRight;
  }

  KnownTime time{"Europe/Berlin", "2026-02-10 12:00:00"};
  std::shared_ptr<DialogViewController> dialog;
  std::shared_ptr<DateTimeElement> element;
  std::shared_ptr<UIKit::UIBarButtonItem> savedLeft =
      std::make_shared<UIKit::UIBarButtonItem>("Left", UIKit::UIBarButtonItemStyle::Plain);
  std::shared_ptr<UIKit::UIBarButtonItem> savedRight =
      std::make_shared<UIKit::UIBarButtonItem>("Right", UIKit::UIBarButtonItemStyle::Plain);
  // closed counts Closed callbacks and selected collects DateSelected dates; each case resets
  // both.
  int closed = 0;
  std::vector<DateTime> selected;
};

TEST_F(DateTimeElementTest, ShowsDateAndTimeOfOneInstantInTheLocalZone) {
  struct Case {
    const char* zone;
    const char* utc;
    const char* dateTime;
    const char* date;
    const char* time;
  };
  // Berlin shows the spring jump, where 00:59 and 01:00 UTC read 1:59 and 3:00, and the autumn
  // repeat, where 00:30 and 01:30 UTC both read 2:30. The instant that is Jan 1, 2000 in Berlin is
  // still Dec 31, 1999 in New York, and all three rows there read "No date".
  const Case cases[] = {
      {"Europe/Berlin", "2024-03-31 00:59:00", "3/31/24 1:59\u202FAM", "Mar 31, 2024", "1:59\u202FAM"},
      {"Europe/Berlin", "2024-03-31 01:00:00", "3/31/24 3:00\u202FAM", "Mar 31, 2024", "3:00\u202FAM"},
      {"Europe/Berlin", "2024-10-27 00:30:00", "10/27/24 2:30\u202FAM", "Oct 27, 2024", "2:30\u202FAM"},
      {"Europe/Berlin", "2024-10-27 01:30:00", "10/27/24 2:30\u202FAM", "Oct 27, 2024", "2:30\u202FAM"},
      {"Europe/Berlin", "2024-12-31 23:30:00", "1/1/25 12:30\u202FAM", "Jan 1, 2025", "12:30\u202FAM"},
      {"Europe/Berlin", "1999-12-31 23:30:00", "1/1/00 12:30\u202FAM", "Jan 1, 2000", "12:30\u202FAM"},
      {"America/New_York", "2024-03-31 00:59:00", "3/30/24 8:59\u202FPM", "Mar 30, 2024", "8:59\u202FPM"},
      {"America/New_York", "2024-03-31 01:00:00", "3/30/24 9:00\u202FPM", "Mar 30, 2024", "9:00\u202FPM"},
      {"America/New_York", "2024-10-27 00:30:00", "10/26/24 8:30\u202FPM", "Oct 26, 2024", "8:30\u202FPM"},
      {"America/New_York", "2024-10-27 01:30:00", "10/26/24 9:30\u202FPM", "Oct 26, 2024", "9:30\u202FPM"},
      {"America/New_York", "2024-12-31 23:30:00", "12/31/24 6:30\u202FPM", "Dec 31, 2024", "6:30\u202FPM"},
      {"America/New_York", "2000-01-01 04:30:00", "No date", "No date", "No date"},  // still 1999 there
      {"Asia/Tokyo", "2024-03-31 00:59:00", "3/31/24 9:59\u202FAM", "Mar 31, 2024", "9:59\u202FAM"},
      {"Asia/Tokyo", "2024-10-27 01:30:00", "10/27/24 10:30\u202FAM", "Oct 27, 2024", "10:30\u202FAM"},
      {"Asia/Tokyo", "2024-12-31 23:30:00", "1/1/25 8:30\u202FAM", "Jan 1, 2025", "8:30\u202FAM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.utc);
    // The local zone decides every text below; each case sets its own before the rows are built.
    Foundation::TimeZone::SetLocal(Foundation::TimeZone(c.zone));
    dialog = ShowRows({std::make_shared<DateTimeElement>("When", Utc(c.utc)),
                       std::make_shared<DateElement>("Day", Utc(c.utc)),
                       std::make_shared<TimeElement>("Time", Utc(c.utc))});
    EXPECT_EQ(RowText(0), c.dateTime);
    EXPECT_EQ(RowText(1), c.date);
    EXPECT_EQ(RowText(2), c.time);
  }
}

TEST_F(DateTimeElementTest, APickedDayIsTheFirstInstantOfThatLocalDay) {
  // Sao Paulo skipped local midnight on Nov 4, 2018, so that day starts at 01:00, which is 03:00
  // UTC.
  Foundation::TimeZone::SetLocal(Foundation::TimeZone("America/Sao_Paulo"));
  ShowElement(std::make_shared<DateElement>("Day", Utc("2018-11-10 15:00:00")));
  TapRow(0);
  TapDay(4);  // Sao Paulo skipped midnight that day: it began at 01:00
  EXPECT_EQ(element->DateValue(), Utc("2018-11-04 03:00:00"));
  EXPECT_EQ(selected, std::vector<DateTime>{Utc("2018-11-04 03:00:00")});
  // The row's text changes only after Done closes the calendar.
  TapButton("Done");
  EXPECT_EQ(RowText(0), "Nov 4, 2018");
}

TEST_F(DateTimeElementTest, EditsWithTheCalendarOrThePickerAndRestoresTheBarOnEveryHide) {
  using Make = std::function<std::shared_ptr<DateTimeElement>()>;
  using Step = std::function<void(DateTimeElementTest&)>;
  struct Case {
    const char* name;
    Make make;
    Step steps;
    std::string editor;  // after the steps
    DateTime value;
    std::string text;
    int closed;
    std::vector<DateTime> selected;
  };
  const DateTime now = Utc("2026-02-10 12:00:00");
  // Berlin summer time is two hours ahead: this value reads 12:00 PM, and picking day 20 gives
  // 2024-06-19 22:00 UTC, its local midnight.
  const DateTime value = Utc("2024-06-15 10:00:00");
  const auto plain = [value] { return std::make_shared<DateTimeElement>("When", value); };
  // Closed fires once per hide; DateSelected reports a picked day or Clear's MinValue, but not a
  // turned wheel or Done.
  const Case cases[] = {
      {"zero date opens the calendar on now", [] { return std::make_shared<DateTimeElement>("When", DateTime()); },
       [](DateTimeElementTest& t) {
         EXPECT_EQ(t.RowText(0), "No date");
         t.TapRow(0);
         EXPECT_NE(t.element->Calendar(), nullptr);
         // Opening on a zero date shows now's month, whose start is Berlin's midnight of Feb 1,
         // 2026.
         EXPECT_EQ(t.element->Calendar()->CurrentMonthYear(), Utc("2026-01-31 23:00:00"));
         EXPECT_EQ(t.element->Calendar()->ToolbarColor(), UIKit::UIColor::RedColor());
         // While the calendar is open, the right item is a custom toolbar view with three items in
         // the search bar's tint, and the left item becomes Clear.
         const auto bar = std::dynamic_pointer_cast<UIKit::UIToolbar>(
             t.dialog->NavigationItem()->RightBarButtonItem()->CustomView());
         ASSERT_NE(bar, nullptr);
         EXPECT_EQ(bar->Items().size(), 3u);
         EXPECT_EQ(bar->TintColor(), UIKit::UIColor::RedColor());
         EXPECT_EQ(t.dialog->NavigationItem()->LeftBarButtonItem()->Title(), "Clear");
       },
       "calendar", now, "No date", 0, {}},  // the row shows the value once the calendar goes
      {"Done hides the calendar", plain,
       [](DateTimeElementTest& t) {
         t.TapRow(0);
         t.TapButton("Done");
         EXPECT_TRUE(t.BarRestored());
       },
       "none", value, "6/15/24 12:00\u202FPM", 1, {}},
      {"a picked day stays with the calendar open", plain,
       [](DateTimeElementTest& t) {
         // A picked day becomes the value at once, but the row keeps its old text while the
         // calendar stays open.
         t.TapRow(0);
         t.TapDay(20);
       },
       "calendar", Utc("2024-06-19 22:00:00"), "6/15/24 12:00\u202FPM", 0, {Utc("2024-06-19 22:00:00")}},
      {"CloseOnSelect hides on a picked day",
       [value] {
         auto e = std::make_shared<DateTimeElement>("When", value);
         // With CloseOnSelect the picked day also hides the calendar, counted as one close, and
         // the row shows June 20 at midnight.
         e->SetCloseOnSelect(true);
         return e;
       },
       [](DateTimeElementTest& t) {
         t.TapRow(0);
         t.TapDay(20);
         EXPECT_TRUE(t.BarRestored());
       },
       "none", Utc("2024-06-19 22:00:00"), "6/20/24 12:00\u202FAM", 1, {Utc("2024-06-19 22:00:00")}},
      {"Clear in the calendar", plain,
       [](DateTimeElementTest& t) {
         t.TapRow(0);
         // Clear sets MinValue, reports it and hides the calendar.
         t.TapButton("Clear");
         EXPECT_TRUE(t.BarRestored());
       },
       "none", DateTime::MinValue(), "No date", 1, {DateTime::MinValue()}},
      {"deselecting keeps the value",
       // February 2026 has four week rows: the calendar leaves the next row uncovered.
       [] { return std::make_shared<DateTimeElement>("When", Utc("2026-02-14 09:00:00")); },
       [](DateTimeElementTest& t) {
         t.TapRow(0);
         // Tapping the other row hides the editor and keeps the value.
         t.TapRow(1);
         EXPECT_TRUE(t.BarRestored());
       },
       "none", Utc("2026-02-14 09:00:00"), "2/14/26 10:00\u202FAM", 1, {}},
      {"UsePicker: Done alone, then a turned wheel is kept",
       [value] {
         auto e = std::make_shared<DateTimeElement>("When", value);
         // With UsePicker a wheel picker opens with a Done item and a minimum of Berlin's midnight
         // on Jan 1, 2010.
         e->SetUsePicker(true);
         return e;
       },
       [value](DateTimeElementTest& t) {
         t.TapRow(0);
         ASSERT_NE(t.element->Picker(), nullptr);
         EXPECT_EQ(t.dialog->NavigationItem()->RightBarButtonItem()->Title(), "Done");
         EXPECT_EQ(t.element->Picker()->Date(), value);
         EXPECT_EQ(t.element->Picker()->MinimumDate(), Utc("2009-12-31 23:00:00"));
         const auto picker = t.element->Picker();
         t.TapRow(0);  // already on screen: nothing happens
         EXPECT_EQ(t.element->Picker(), picker);
         EXPECT_EQ(t.dialog->NavigationItem()->RightBarButtonItem()->Title(), "Done");
         t.ui->TapAt(picker->ConvertPointToView({160, 190}, nullptr));  // the day wheel, forward
         // Done keeps the turned value, one day on, without reporting it.
         t.TapButton("Done");
         EXPECT_TRUE(t.BarRestored());
       },
       "none", Utc("2024-06-16 10:00:00"), "6/16/24 12:00\u202FPM", 1, {}},
      {"Clear in the picker",
       [value] {
         // With a third argument of 0 the row opens the picker, as Editor shows below.
         auto e = std::make_shared<DateTimeElement>("When", value, 0);
         return e;
       },
       [](DateTimeElementTest& t) {
         t.TapRow(0);
         EXPECT_EQ(t.Editor(), "picker");
         t.TapButton("Clear");
         EXPECT_TRUE(t.BarRestored());
       },
       "none", DateTime::MinValue(), "No date", 1, {DateTime::MinValue()}},
      {"a time row opens the calendar; its switch opens a time picker",
       [value] { return std::make_shared<TimeElement>("Time", value); },
       [](DateTimeElementTest& t) {
         t.TapRow(0);
         EXPECT_EQ(t.Editor(), "calendar");
         // Switch swaps the calendar for a time-mode picker and back again; each swap counts as
         // one close, so with Done there are three.
         t.TapButton("Switch");
         ASSERT_NE(t.element->Picker(), nullptr);
         EXPECT_EQ(t.element->Picker()->DatePickerMode(), UIKit::UIDatePickerMode::Time);
         EXPECT_EQ(t.element->Calendar(), nullptr);
         t.TapButton("Switch");
         EXPECT_EQ(t.element->Picker(), nullptr);
         t.TapButton("Done");
         EXPECT_TRUE(t.BarRestored());
       },
       "none", value, "12:00\u202FPM", 3, {}},
      {"covering the dialog hides the editor", plain,
       [](DateTimeElementTest& t) {
         t.TapRow(0);
         EXPECT_EQ(t.Editor(), "calendar");
         // Pushing a screen over the dialog hides the editor and restores the bar as Done does.
         t.navigation->PushViewController(
             std::make_shared<DialogViewController>(std::make_shared<RootElement>("Top")), false);
         t.ui->Settle();
         EXPECT_TRUE(t.BarRestored());
         // Popped again, so the dialog is back for the closing checks.
         t.navigation->PopViewControllerAnimated(false);
       },
       "none", value, "6/15/24 12:00\u202FPM", 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    closed = 0;
    selected.clear();
    // Each case builds a new dialog and row; the counters are reset just above.
    ShowElement(c.make());
    c.steps(*this);
    EXPECT_EQ(Editor(), c.editor);
    EXPECT_EQ(element->DateValue(), c.value);
    EXPECT_EQ(RowText(0), c.text);
    EXPECT_EQ(closed, c.closed);
    EXPECT_EQ(selected, c.selected);
    // Once hidden, the row holds neither a picker nor a calendar.
    if (c.editor == "none") {
      EXPECT_EQ(element->Picker(), nullptr);
      EXPECT_EQ(element->Calendar(), nullptr);
    }
  }
}

TEST_F(DateTimeElementTest, PoppingTheDialogHidesTheEditorAsDoneDoes) {
  Show(std::make_shared<DialogViewController>(std::make_shared<RootElement>("First")));
  element = std::make_shared<DateTimeElement>("When", Utc("2024-06-15 10:00:00"));
  element->Closed = [this] { ++closed; };
  auto root = std::make_shared<RootElement>("Second");
  root->Add(std::make_shared<Section>("Section"));
  (*root)[0]->Add(element);
  dialog = std::make_shared<DialogViewController>(root, true);
  navigation->PushViewController(dialog, false);
  // The items are set after the push, on the pushed dialog.
  dialog->NavigationItem()->SetLeftBarButtonItem(savedLeft);
  dialog->NavigationItem()->SetRightBarButtonItem(savedRight);
  TapRow(0);
  ASSERT_EQ(Editor(), "calendar");
  // Popping the dialog hides the editor as Done does: one close, the bar back, the value
  // untouched.
  navigation->PopViewControllerAnimated(false);
  EXPECT_EQ(Editor(), "none");
  EXPECT_EQ(element->Calendar(), nullptr);
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(BarRestored());
  EXPECT_EQ(element->DateValue(), Utc("2024-06-15 10:00:00"));
}

// A dialog that records the did-stop calls of the animations it is the delegate of.
class WatchingDialog : public DialogViewController {
 public:
  using DialogViewController::DialogViewController;
  void AnimationDidStop(const std::string& animationId, bool finished) override {
    // Appends the animation id, marked when the animation did not finish.
    stopped.push_back(animationId + (finished ? "" : " (cut short)"));
  }
  std::vector<std::string> stopped;
};

TEST_F(DateTimeElementTest, TheDialogHearsWhenAnEditorHasSlidUpAndWhenTheCalendarHasResized) {
  using namespace std::chrono_literals;
  // Animations now step with the fake clock; the guard below turns this off when the test returns,
  // even through a failed ASSERT.
  UIKit::UIView::SetAnimationsInterpolate(true);
  struct StopInterpolating {
    ~StopInterpolating() { UIKit::UIView::SetAnimationsInterpolate(false); }
  } stopInterpolating;
  // February 2026 needs four week rows, March five.
  element = std::make_shared<DateTimeElement>("When", Utc("2026-02-14 09:00:00"));
  auto root = std::make_shared<RootElement>("Rows");
  root->Add(std::make_shared<Section>("Section"));
  (*root)[0]->Add(element);
  const auto watching = std::make_shared<WatchingDialog>(root);
  Show(watching);
  // Moves the fake clock, then runs the main queue until nothing is pending, so animation ends due
  // by then are delivered.
  const auto elapse = [&](Foundation::Duration span) {
    time.Advance(span);
    MelodeckTest::PumpUntilIdle();
  };
  const std::string up(DateTimeElement::kSlideUpAnimation);
  const std::string resized(DateTimeElement::kHeightAnimation);

  ui->Tap(*watching->TableView()->CellForRowAtIndexPath({0, 0}));
  // The slide-up lasts 300 ms: nothing is heard at 299 ms, and its stop comes at 300.
  elapse(299ms);
  EXPECT_TRUE(watching->stopped.empty());  // still sliding
  elapse(1ms);
  EXPECT_EQ(watching->stopped, std::vector<std::string>{up});

  const auto calendar = element->Calendar();
  ASSERT_NE(calendar, nullptr);
  const double fourRows = calendar->Frame().Height();
  // February to March goes from four week rows to five, so the calendar grows by one row over the
  // same 300 ms and the dialog hears the height animation.
  ui->TapAt(calendar->ConvertPointToView({286, 21}, nullptr));  // the next-month arrow
  elapse(299ms);
  EXPECT_EQ(watching->stopped, std::vector<std::string>{up});
  elapse(1ms);
  EXPECT_EQ(watching->stopped, (std::vector<std::string>{up, resized}));
  EXPECT_EQ(calendar->Frame().Height(), fourRows + MonthGridView::kRowHeight);

  TapButton("Done");  // sliding away is not the dialog's animation
  elapse(300ms);
  EXPECT_EQ(watching->stopped, (std::vector<std::string>{up, resized}));
  // After 300 ms more the calendar is out of the window, and the dialog has heard nothing new.
  EXPECT_EQ(calendar->Window(), nullptr);
}

TEST_F(DateTimeElementTest, CentresADateFrameForTheStatusBarsOrientation) {
  // Only the origin depends on the orientation; the 200 × 100 size is kept.
  EXPECT_EQ(DateTimeElement::ComputeDateFrame({200, 100}), UIKit::CGRect(60, 165, 200, 100));
  // The orientation is set on the shared application, and the next ComputeDateFrame call reads it.
  UIKit::UIApplication::SharedApplication().SetStatusBarOrientation(UIKit::UIInterfaceOrientation::LandscapeLeft);
  EXPECT_EQ(DateTimeElement::ComputeDateFrame({200, 100}), UIKit::CGRect(140, 93, 200, 100));
}

}  // namespace
}  // namespace TableDialog
