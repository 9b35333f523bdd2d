/*
 * A column holds views that do not overlap one another and links each view back to itself. The
 * owning layout resets those links before it rearranges, which keeps Add's check from firing.
 */
#include "QuorvelsLib/DayCalendar/CalendarEventColumn.h"

#include <algorithm>
#include <stdexcept>

#include "QuorvelsLib/DayCalendar/CalendarEventColumnLayout.h"

namespace QuorvelsLib::DayCalendar {

void CalendarEventColumn::Add(const std::shared_ptr<CalendarDayEventView>& view) {
  // A live link means the view already sits in a column that some layout still keeps.
  if (view->Column()) throw std::logic_error("the event is already placed in a column");
  views_.push_back(view);
  // shared_from_this needs the column to be held by a shared_ptr, as AddColumn does.
  view->SetColumn(shared_from_this());
}

bool CalendarEventColumn::CanHold(const CalendarDayEventView& view) const {
  return std::none_of(views_.begin(), views_.end(), [&](const auto& placed) { return placed->Overlaps(view); });
}

int CalendarEventColumn::Index() const {
  const auto layout = layout_.lock();
  if (!layout) throw std::logic_error("the column belongs to no layout");
  const auto& columns = layout->Columns();
  const auto it = std::find_if(columns.begin(), columns.end(), [this](const auto& c) { return c.get() == this; });
  // Returns −1 when the layout no longer lists this column, as after a rearrange.
  return it == columns.end() ? -1 : static_cast<int>(it - columns.begin());
}

bool CalendarEventColumn::IsLast() const {
  const auto layout = layout_.lock();
  return layout && !layout->Columns().empty() && layout->Columns().back().get() == this;
}

}  // namespace QuorvelsLib::DayCalendar
