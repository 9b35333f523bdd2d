#pragma once
// One month of day tiles, seven columns Sunday to Saturday, 44 points a
// row: the last days of the previous month lead (inactive), the month's
// days follow, the first days of the next month fill the last row
// (inactive). Touching a day of the month selects it; tapping a leading or
// trailing day turns the calendar to that month.
//
// Dates given and reported are UTC instants; the grid works on their local
// dates in its calendar's zone, and a picked day is reported as the first
// instant of that local day. Owned by its CalendarMonthView (which outlives
// it). Main thread only.

#include <memory>
#include <vector>

#include "Platform/Foundation/DateTime.h"
#include "Platform/UIKit/UIView.h"
#include "TableDialog/CalendarDayView.h"

namespace TableDialog {

class CalendarMonthView;

class MonthGridView : public UIKit::UIView {
 public:
  static constexpr UIKit::CGFloat kRowHeight = 44;
  static constexpr UIKit::CGFloat kColumnWidth = 46;

  // `month`: any instant of the month to show; `selectedDate`: the day whose
  // number is drawn selected (in whichever month it lies).
  MonthGridView(UIKit::ViewKey key, CalendarMonthView& owner, Foundation::DateTime month,
                Foundation::DateTime selectedDate);

  // Makes the tiles; once, before the grid is shown.
  void BuildGrid();

  const std::vector<std::shared_ptr<CalendarDayView>>& DayTiles() const noexcept { return tiles_; }
  const std::shared_ptr<CalendarDayView>& SelectedDayView() const noexcept { return selected_; }
  void SetSelectedDayView(std::shared_ptr<CalendarDayView> tile) { selected_ = std::move(tile); }
  // A second tile an owner may keep with the grid; the grid itself never
  // sets or reads it.
  const std::shared_ptr<CalendarDayView>& OtherDayView() const noexcept { return other_; }
  void SetOtherDayView(std::shared_ptr<CalendarDayView> tile) { other_ = std::move(tile); }
  // The time the grid was made, which decides the day drawn as today.
  Foundation::DateTime Today() const noexcept { return today_; }
  Foundation::DateTime SelectedDate() const noexcept { return selectedDate_; }
  // The first instant of the shown month.
  Foundation::DateTime CurrentMonth() const noexcept { return currentMonth_; }
  // Sunday 0 to Saturday 6: the weekday of the month's first day.
  int FirstWeekday() const noexcept { return firstWeekday_; }
  // The 0-based row of the month's last day.
  int Lines() const noexcept { return lines_; }
  void SetLines(int lines) noexcept { lines_ = lines; }

  void TouchesBegan(const UIKit::UITouchSet& touches, const UIKit::UIEvent* event) override;
  void TouchesMoved(const UIKit::UITouchSet& touches, const UIKit::UIEvent* event) override;
  void TouchesEnded(const UIKit::UITouchSet& touches, const UIKit::UIEvent* event) override;

 private:
  // Selects the day under the touch; true when the selection changed.
  bool SelectDayView(const UIKit::UITouch& touch);
  // The first instant of day `day` of the shown month.
  Foundation::DateTime DayOfMonth(int day) const;
  void ReportSelection(const UIKit::UITouchSet& touches);
  std::shared_ptr<CalendarDayView> AddTile(int column, int row, int number, bool active);

  CalendarMonthView& owner_;
  std::vector<std::shared_ptr<CalendarDayView>> tiles_;
  std::shared_ptr<CalendarDayView> selected_;
  std::shared_ptr<CalendarDayView> other_;
  Foundation::DateTime today_;
  Foundation::DateTime selectedDate_;
  Foundation::DateTime currentMonth_;
  int firstWeekday_ = 0;
  int lines_ = 0;
};

}  // namespace TableDialog
