/*
 * Groups events and assigns them to columns. Every AddEvent rebuilds all columns from scratch,
 * first-fit in adding order. The span methods give the group's extent, which the day view tests
 * each next event against.
 */
#include "QuorvelsLib/DayCalendar/CalendarEventColumnLayout.h"

#include <algorithm>
#include <stdexcept>

#include "Platform/Foundation/Contracts.h"

namespace QuorvelsLib::DayCalendar {

void CalendarEventColumnLayout::AddEvent(const std::shared_ptr<CalendarDayEventView>& view) {
  Foundation::AssertMainThread();
  eventViews_.push_back(view);
  Arrange();
}

std::shared_ptr<CalendarEventColumn> CalendarEventColumnLayout::AddColumn() {
  auto column = std::make_shared<CalendarEventColumn>();
  columns_.push_back(column);
  // shared_from_this requires the layout to be owned by a shared_ptr; the column keeps only a weak
  // link back.
  column->SetLayout(shared_from_this());
  return column;
}

void CalendarEventColumnLayout::Arrange() {
  Foundation::AssertMainThread();
  columns_.clear();
  // Clearing the links first lets Add accept views that the discarded columns held.
  for (const auto& view : eventViews_) view->SetColumn(nullptr);
  // One empty column to start, so the first view lands in column 0. Example: A 9:00–10:00, B
  // 9:30–10:30 and C 10:00–11:00 put A in column 0, B in 1 and C back in 0.
  AddColumn();
  for (const auto& view : eventViews_) {
    const auto fits = std::find_if(columns_.begin(), columns_.end(), [&](const auto& c) { return c->CanHold(*view); });
    (fits != columns_.end() ? *fits : AddColumn())->Add(view);
  }
}

bool CalendarEventColumnLayout::Overlaps(const CalendarDayEventView& view) const {
  // Checked first because the span methods throw on an empty group.
  if (eventViews_.empty()) return false;
  return SpanStart() < view.BoxEnd() && SpanEnd() > view.StartDate();
}

Foundation::DateTime CalendarEventColumnLayout::SpanStart() const {
  if (eventViews_.empty()) throw std::logic_error("the layout has no events");
  // Seeded with the largest value so that the first view's box start always replaces it.
  Foundation::DateTime start = Foundation::DateTime::MaxValue();
  for (const auto& view : eventViews_) start = std::min(start, view->BoxStart());
  return start;
}

Foundation::DateTime CalendarEventColumnLayout::SpanEnd() const {
  if (eventViews_.empty()) throw std::logic_error("the layout has no events");
  Foundation::DateTime end = Foundation::DateTime::MinValue();
  for (const auto& view : eventViews_) end = std::max(end, view->BoxEnd());
  return end;
}

}  // namespace QuorvelsLib::DayCalendar
