/*
 * Builds and drives one month's grid of day tiles. BuildGrid appends leading, month and trailing
 * tiles row by row, so a tile's index in tiles_ is row * 7 + column - 1, and SelectDayView uses
 * that index to find the tile under a touch. Touches that begin or move go through ReportSelection
 * to DateSelected; an ended touch goes to SelectionFinished.
 */
#include "TableDialog/MonthGridView.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "Platform/UIKit/UITouch.h"
#include "TableDialog/CalendarMonthView.h"

namespace TableDialog {

using Foundation::DateTime;

MonthGridView::MonthGridView(UIKit::ViewKey key, CalendarMonthView& owner, DateTime month, DateTime selectedDate)
    : UIView(key),
      owner_(owner),
      today_(DateTime::UtcNow()),
      selectedDate_(selectedDate),
      currentMonth_(owner.FirstOfMonth(month)) {}

// Takes the year and month from the shown month's local time, then turns local day `day` of it
// back into UTC.
DateTime MonthGridView::DayOfMonth(int day) const {
  const DateTime local = owner_.Zone().ToLocal(currentMonth_);
  return owner_.Zone().ToUtc(DateTime::FromParts(local.Year(), local.Month(), day));
}

std::shared_ptr<CalendarDayView> MonthGridView::AddTile(int column, int row, int number, bool active) {
  auto tile = UIKit::MakeView<CalendarDayView>();
  // Columns are 1-based, so column 1 sits at x -1. Tiles are a point wider and taller than a cell,
  // so neighbours overlap.
  tile->SetFrame({(column - 1) * kColumnWidth - 1, row * kRowHeight, 47, 45});
  tile->SetText(std::to_string(number));
  tile->SetActive(active);
  AddSubview(tile);
  tiles_.push_back(tile);
  return tile;
}

void MonthGridView::BuildGrid() {
  const Foundation::TimeZone& zone = owner_.Zone();
  const DateTime month = zone.ToLocal(currentMonth_);
  DateTime previous = month;
  DateTime next = month;
  // At the ends of the date range AddMonths throws out_of_range. Previous or next then stays this
  // month, and its day counts are used for the leading and trailing numbers.
  try {
    previous = month.AddMonths(-1);
  } catch (const std::out_of_range&) {
  }
  try {
    next = month.AddMonths(1);
  } catch (const std::out_of_range&) {
  }
  const int daysInMonth = DateTime::DaysInMonth(month.Year(), month.Month());
  const int daysInPrevious = DateTime::DaysInMonth(previous.Year(), previous.Month());
  firstWeekday_ = month.DayOfWeek();
  const DateTime today = zone.ToLocal(today_).Date();
  const int selectedDay = zone.ToLocal(selectedDate_).Day();
  // Leading and trailing tiles are marked by the dates they show.
  const auto markedOn = [&](const DateTime& inMonth, int day) {
    return owner_.IsDayMarkedFor(zone.ToUtc(DateTime::FromParts(inMonth.Year(), inMonth.Month(), day)));
  };

  // One leading tile comes before the 1st for each weekday. With the 1st on a Wednesday (3) after
  // a 30-day month, columns 1 to 3 show 28, 29 and 30.
  for (int column = 1; column <= firstWeekday_; ++column) {
    const int number = daysInPrevious - firstWeekday_ + column;
    AddTile(column, 0, number, false)->SetMarked(markedOn(previous, number));
  }
  int column = firstWeekday_ + 1;
  int row = 0;
  for (int day = 1; day <= daysInMonth; ++day) {
    auto tile = AddTile(column, row, day, true);
    tile->SetToday(DateTime::FromParts(month.Year(), month.Month(), day) == today);
    tile->SetTag(day);
    // The tile is picked by the selected date's local day number, whatever month that date lies
    // in. A 31 picks none in a 30-day month.
    if (day == selectedDay) {
      tile->SetSelected(true);
      selected_ = tile;
    }
    tile->SetMarked(markedOn(month, day));
    lines_ = row;
    // A new row starts only while days remain. When the last day lands in column 7, the trailing
    // loop adds nothing.
    if (++column > 7 && day < daysInMonth) {
      column = 1;
      ++row;
    }
  }
  for (int number = 1; column <= 7; ++column, ++number)
    AddTile(column, row, number, false)->SetMarked(markedOn(next, number));
  if (selected_) BringSubviewToFront(selected_.get());
}

bool MonthGridView::SelectDayView(const UIKit::UITouch& touch) {
  const UIKit::CGPoint point = touch.LocationInView(this);
  // Touches beside the seven columns are ignored (they would wrap to another row).
  if (point.X < 0 || point.X >= 7 * kColumnWidth || point.Y < 0) return false;
  const auto index =
      static_cast<std::size_t>(std::floor(point.Y / kRowHeight) * 7 + std::floor(point.X / kColumnWidth));
  // Touching the tile that is already selected changes nothing and reports nothing.
  if (index >= tiles_.size() || tiles_[index] == selected_) return false;
  const std::shared_ptr<CalendarDayView> tile = tiles_[index];
  if (!tile->Active()) {
    // Trailing numbers never exceed 6 and leading ones are never below 23, so under 16 means the
    // next month. Dragging onto such a tile does not turn the month.
    if (touch.Phase() != UIKit::UITouchPhase::Moved) owner_.MoveToMonth(std::stoi(tile->Text()) < 16, true);
    return false;
  }
  if (selected_) selected_->SetSelected(false);
  BringSubviewToFront(tile.get());
  tile->SetSelected(true);
  selected_ = tile;
  SetNeedsDisplay();
  return true;
}

void MonthGridView::ReportSelection(const UIKit::UITouchSet& touches) {
  // Only the first touch of the set counts, and the date is reported only when the selection
  // changed.
  if (touches.empty() || !SelectDayView(*touches.front())) return;
  // The tile's tag is its day number, set in BuildGrid.
  selectedDate_ = DayOfMonth(selected_->Tag());
  if (owner_.DateSelected) owner_.DateSelected(selectedDate_);
}

void MonthGridView::TouchesBegan(const UIKit::UITouchSet& touches, const UIKit::UIEvent* event) {
  UIView::TouchesBegan(touches, event);
  ReportSelection(touches);
}

void MonthGridView::TouchesMoved(const UIKit::UITouchSet& touches, const UIKit::UIEvent* event) {
  UIView::TouchesMoved(touches, event);
  ReportSelection(touches);
}

void MonthGridView::TouchesEnded(const UIKit::UITouchSet& touches, const UIKit::UIEvent* event) {
  UIView::TouchesEnded(touches, event);
  // No tile is selected when the selected day number does not exist in this month.
  if (!owner_.SelectionFinished || !selected_) return;
  selectedDate_ = DayOfMonth(selected_->Tag());
  owner_.SelectionFinished(selectedDate_);
}

}  // namespace TableDialog
