#pragma once
// One column of a group of overlapping events: events in it never overlap
// one another. Owned by its layout (CalendarEventColumnLayout), which it
// knows by a weak back-pointer. Main thread only.

#include <memory>
#include <vector>

#include "QuorvelsLib/DayCalendar/CalendarDayEventView.h"

namespace QuorvelsLib::DayCalendar {

class CalendarEventColumnLayout;

class CalendarEventColumn : public std::enable_shared_from_this<CalendarEventColumn> {
 public:
  const std::vector<std::shared_ptr<CalendarDayEventView>>& Views() const noexcept { return views_; }
  std::shared_ptr<CalendarEventColumnLayout> Layout() const { return layout_.lock(); }
  void SetLayout(const std::shared_ptr<CalendarEventColumnLayout>& layout) { layout_ = layout; }

  // Places `view` in this column; throws std::logic_error when the view is
  // already in a column.
  void Add(const std::shared_ptr<CalendarDayEventView>& view);
  // Whether no view in the column overlaps `view`.
  bool CanHold(const CalendarDayEventView& view) const;
  // The column's place in its layout; throws std::logic_error without one.
  int Index() const;
  // Whether this is the layout's last column (false without a layout).
  bool IsLast() const;

 private:
  std::vector<std::shared_ptr<CalendarDayEventView>> views_;
  std::weak_ptr<CalendarEventColumnLayout> layout_;
};

}  // namespace QuorvelsLib::DayCalendar
