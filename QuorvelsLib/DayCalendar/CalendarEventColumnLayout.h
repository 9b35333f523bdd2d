#pragma once
// A group of events whose boxes overlap in a chain, spread over as few
// side-by-side columns as first-fit placement in adding order gives.
// Owns its columns. Main thread only.

#include <memory>
#include <vector>

#include "QuorvelsLib/DayCalendar/CalendarEventColumn.h"

namespace QuorvelsLib::DayCalendar {

class CalendarEventColumnLayout : public std::enable_shared_from_this<CalendarEventColumnLayout> {
 public:
  const std::vector<std::shared_ptr<CalendarEventColumn>>& Columns() const noexcept { return columns_; }
  const std::vector<std::shared_ptr<CalendarDayEventView>>& EventViews() const noexcept { return eventViews_; }

  // Appends `view` and arranges the columns again.
  void AddEvent(const std::shared_ptr<CalendarDayEventView>& view);
  std::shared_ptr<CalendarEventColumn> AddColumn();
  // Places every view, in adding order, in the first column that can hold
  // it, or a new one; columns and the views' column links start afresh.
  void Arrange();
  // Whether `view` falls within the group's span (false for no events).
  bool Overlaps(const CalendarDayEventView& view) const;
  // The earliest box start and the latest box end of the group's events;
  // throw std::logic_error for a layout with no events.
  Foundation::DateTime SpanStart() const;
  Foundation::DateTime SpanEnd() const;

 private:
  std::vector<std::shared_ptr<CalendarEventColumn>> columns_;
  std::vector<std::shared_ptr<CalendarDayEventView>> eventViews_;
};

}  // namespace QuorvelsLib::DayCalendar
