#pragma once
// A month calendar for choosing a day: a header with the month's title,
// arrows to the previous and next month and the weekday names; the month's
// grid of day tiles below it, sliding to the next or previous month; and,
// when asked for, a toolbar of quick choices (today, tomorrow, next week)
// under the grid. Its height follows the month's number of week rows.
//
// Dates are UTC instants; days, months and weekdays are those of the local
// zone (Foundation::TimeZone::Local when the calendar is made). A picked
// day is the first instant of its local day. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/Foundation/DateTime.h"
#include "Platform/Foundation/TimeZone.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/UIKit/UIToolbar.h"
#include "TableDialog/MonthGridView.h"

namespace TableDialog {

// A day picked, a selection finished or a month shown.
using DateSelectedHandler = std::function<void(Foundation::DateTime)>;
// Whether a day (its first instant) is marked.
using DayPredicate = std::function<bool(Foundation::DateTime)>;
// A date event with its calendar, for listeners that serve several calendars.
using CalendarDateEventHandler = std::function<void(class CalendarMonthView&, Foundation::DateTime)>;

class CalendarMonthView : public UIKit::UIView {
 public:
  static constexpr UIKit::CGFloat kWidth = 320;

  // Opened on now.
  CalendarMonthView(UIKit::ViewKey key);
  // Opened on `date`, or on now when its year is before 2010.
  explicit CalendarMonthView(UIKit::ViewKey key, Foundation::DateTime date, bool showToolbar = false);
  // With marked days (see IsDayMarkedFor).
  CalendarMonthView(UIKit::ViewKey key, Foundation::DateTime date, std::vector<Foundation::DateTime> markedDays);

  // Called when a day is touched or a quick choice is made.
  DateSelectedHandler DateSelected;
  // Called when a touch on the grid ends while a day is selected.
  DateSelectedHandler SelectionFinished;
  // Called with the new month's first instant when the shown month changes.
  DateSelectedHandler MonthChanged;
  // Decides marked days; takes precedence over MarkedDays.
  DayPredicate IsDayMarked;
  // A day is marked when one of these falls on it.
  std::optional<std::vector<Foundation::DateTime>> MarkedDays;
  // Called when the calendar's height changed after a month change.
  std::function<void()> SizeChanged;

  // The first instant of the shown month.
  Foundation::DateTime CurrentMonthYear() const noexcept { return currentMonthYear_; }
  // The date the calendar was opened on; each new grid selects its day number.
  Foundation::DateTime CurrentDate() const noexcept { return currentDate_; }
  void SetCurrentDate(Foundation::DateTime date) noexcept { currentDate_ = date; }
  bool ShowToolbar() const noexcept { return showToolbar_; }
  // The toolbar's tint; null, and setting it does nothing, without a toolbar.
  UIKit::UIColorPtr ToolbarColor() const;
  void SetToolbarColor(UIKit::UIColorPtr color);

  // Shows the next month (forward) or the previous one.
  void MoveToMonth(bool forward, bool animated);
  // Shows the month of `date`; within the shown month without animation.
  void MoveToDate(Foundation::DateTime date, bool animated);
  // The calendar's size: the grid, its header and the toolbar when shown.
  UIKit::CGSize TotalSize() const;
  bool IsDayMarkedFor(Foundation::DateTime date) const;
  // A new grid of the month of `month`, selecting CurrentDate's day number.
  std::shared_ptr<MonthGridView> CreateNewGrid(Foundation::DateTime month);

  // The zone the calendar's days belong to.
  const Foundation::TimeZone& Zone() const noexcept { return zone_; }
  // The first instant of the local month holding `date`.
  Foundation::DateTime FirstOfMonth(Foundation::DateTime date) const;

  const std::shared_ptr<MonthGridView>& Grid() const noexcept { return grid_; }
  const std::shared_ptr<UIKit::UIScrollView>& ScrollView() const noexcept { return scroll_; }
  const std::shared_ptr<UIKit::UIToolbar>& Toolbar() const noexcept { return toolbar_; }

  void LayoutSubviews() override;
  void DrawRect(const UIKit::CGRect& rect) override;

 private:
  void QuickChoice(std::int64_t daysFromNow);
  // Slides to the grid of `month` (a first instant of a month) from the shown one.
  void ShowMonth(Foundation::DateTime month, bool forward, bool animated);
  // Where the toolbar and shadow go for the scroll view's current height.
  void PlaceUnderGrid();

  Foundation::TimeZone zone_ = Foundation::TimeZone::Local();
  std::shared_ptr<UIKit::UIScrollView> scroll_;
  std::shared_ptr<UIKit::UIImageView> shadow_;
  std::shared_ptr<UIKit::UIToolbar> toolbar_;
  std::shared_ptr<MonthGridView> grid_;
  std::shared_ptr<UIKit::UIButton> previousButton_;
  std::shared_ptr<UIKit::UIButton> nextButton_;
  Foundation::DateTime currentMonthYear_;
  bool showToolbar_ = false;
  bool laidOut_ = false;
  Foundation::DateTime currentDate_;
};

}  // namespace TableDialog
