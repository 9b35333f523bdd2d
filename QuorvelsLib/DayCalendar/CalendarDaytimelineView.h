#pragma once
// A one-day calendar: a vertically scrolling hour grid (TimeLineView) with
// one box (CalendarDayEventView) per event of today on top of it. Events
// whose boxes overlap are spread into side-by-side columns.
//
// The caller fills Events; every time the view enters a window it lays them
// out again (Reload): today is taken afresh from Foundation's clock (UTC),
// old boxes are removed, events are sorted by start and end, grouped,
// placed in columns and today's are added to the scroll view. An event
// listed twice is placed once; events of other days take part in the
// grouping but get no box. The layouts of the last Reload are kept, so the
// events' columns stay valid until the next one. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "Platform/UIKit/UIScrollView.h"
#include "QuorvelsLib/DayCalendar/CalendarDayEventView.h"
#include "QuorvelsLib/DayCalendar/CalendarEventColumnLayout.h"
#include "QuorvelsLib/DayCalendar/TimeLineView.h"

namespace QuorvelsLib::DayCalendar {

class CalendarDaytimelineView : public UIKit::UIView {
 public:
  using EventList = std::vector<std::shared_ptr<CalendarDayEventView>>;
  using TimeLineView = DayCalendar::TimeLineView;

  static constexpr UIKit::CGFloat LabelLeft = 3;
  static constexpr UIKit::CGFloat TopMargin = 5;
  static constexpr UIKit::CGFloat TimeLabelWidth = 20;
  static constexpr UIKit::CGFloat PeriodLabelWidth = 26;
  static constexpr UIKit::CGFloat HourHeight = 50;
  static constexpr UIKit::CGFloat LabelFontSize = 14;
  static constexpr UIKit::CGFloat GridGap = 10;
  static constexpr UIKit::CGFloat ContentHeight = TopMargin * 24 + HourHeight * 23;  // 1270
  static constexpr UIKit::CGFloat EventInset = 0;
  static constexpr UIKit::CGFloat EventGap = 2;
  // The grid's left edge (59) and the offset of an hour's line below its
  // label's top (9).
  static constexpr UIKit::CGFloat GridLeft = LabelLeft + TimeLabelWidth + PeriodLabelWidth + GridGap;
  static constexpr UIKit::CGFloat LabelCentre = (LabelFontSize + 4) / 2;
  // The y of hour slot `slot`'s line: 50 slot + 14.
  static constexpr UIKit::CGFloat HourLineY(int slot) noexcept { return TopMargin + slot * HourHeight + LabelCentre; }

  // The frame (0, 0, 320, 400), background left unset.
  CalendarDaytimelineView(UIKit::ViewKey key);
  // The given frame on a white background.
  explicit CalendarDaytimelineView(UIKit::ViewKey key, const UIKit::CGRect& frame);

  // The events to show; absent (no list) shows none.
  std::optional<EventList>& Events() noexcept { return events_; }
  void SetEvents(std::optional<EventList> events) { events_ = std::move(events); }
  // Made on first use.
  const std::shared_ptr<UIKit::UIScrollView>& ScrollView();
  const std::shared_ptr<TimeLineView>& TimeLine();
  const Foundation::DateTime& CurrentDate() const noexcept { return currentDate_; }
  void SetCurrentDate(Foundation::DateTime date) noexcept { currentDate_ = date; }
  // The groups of the last Reload, in start order.
  const std::vector<std::shared_ptr<CalendarEventColumnLayout>>& Layouts() const noexcept { return layouts_; }

  void Reload();
  void DidMoveToWindow() override;

 private:
  void Initialize();
  void Place(CalendarDayEventView& view, const CalendarEventColumnLayout& layout);

  std::optional<EventList> events_;
  std::shared_ptr<UIKit::UIScrollView> scrollView_;
  std::shared_ptr<TimeLineView> timeLine_;
  Foundation::DateTime currentDate_;
  std::vector<std::shared_ptr<CalendarEventColumnLayout>> layouts_;
};

}  // namespace QuorvelsLib::DayCalendar
