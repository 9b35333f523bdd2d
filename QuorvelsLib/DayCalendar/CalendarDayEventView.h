#pragma once
// One event's box in the day calendar: a yellow, rounded, bordered view
// that draws the event's title (bold) and, when it is tall enough, its
// subtitle, in white with a small shadow.
//
// The box times round the event out to the half-hour grid the calendar
// draws; overlap between events is decided on them. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Foundation/DateTime.h"
#include "Platform/UIKit/UIView.h"

namespace QuorvelsLib::DayCalendar {

class CalendarEventColumn;

class CalendarDayEventView : public UIKit::UIView {
 public:
  static constexpr UIKit::CGFloat HorizontalPadding = 4;
  static constexpr UIKit::CGFloat VerticalPadding = 5;
  static constexpr UIKit::CGFloat TwoLineMinHeight = 50;
  static constexpr UIKit::CGFloat FontSize = 12;

  // The frame (0, 0, 320, 400).
  CalendarDayEventView(UIKit::ViewKey key);
  explicit CalendarDayEventView(UIKit::ViewKey key, const UIKit::CGRect& frame);

  // For the caller; the calendar never reads it.
  std::int32_t Extra() const noexcept { return extra_; }
  void SetExtra(std::int32_t extra) noexcept { extra_ = extra; }
  const Foundation::DateTime& StartDate() const noexcept { return startDate_; }
  void SetStartDate(Foundation::DateTime date) noexcept { startDate_ = date; }
  const Foundation::DateTime& EndDate() const noexcept { return endDate_; }
  void SetEndDate(Foundation::DateTime date) noexcept { endDate_ = date; }
  const std::string& Title() const noexcept { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }
  const std::string& Subtitle() const noexcept { return subtitle_; }
  void SetSubtitle(std::string subtitle) { subtitle_ = std::move(subtitle); }
  // The column the view was last placed in, or null (also once the column's
  // layout is gone).
  std::shared_ptr<CalendarEventColumn> Column() const { return column_.lock(); }
  void SetColumn(const std::shared_ptr<CalendarEventColumn>& column) { column_ = column; }

  // The start's hour at minute 0, or at minute 30 from the half hour on.
  Foundation::DateTime BoxStart() const;
  // The end rounded up to the next half hour (seconds dropped): minute 0
  // stays, 1-30 goes to the half hour, 31-59 to the next hour.
  Foundation::DateTime BoxEnd() const;
  // Whether this box starts before `other`'s box ends and ends after
  // `other` starts.
  bool Overlaps(const CalendarDayEventView& other) const;

  void DrawRect(const UIKit::CGRect& rect) override;

 private:
  void Initialize();

  std::int32_t extra_ = 0;
  Foundation::DateTime startDate_;
  Foundation::DateTime endDate_;
  std::string title_;
  std::string subtitle_;
  std::weak_ptr<CalendarEventColumn> column_;
};

}  // namespace QuorvelsLib::DayCalendar
