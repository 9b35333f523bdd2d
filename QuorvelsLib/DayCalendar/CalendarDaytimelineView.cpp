/*
 * Lays out a day's event boxes over the hour grid. Reload removes repeats from the caller's list,
 * sorts it and writes it back. It opens a new CalendarEventColumnLayout whenever an event falls
 * outside the last one's span, lets each layout spread its events over columns, and places only
 * events that start on today's date. Place turns times into y positions with RowOf, which matches
 * TimeLineView's hour lines, and splits the width evenly between the group's columns. The scroll
 * view and grid are made lazily, but Initialize forces both into being.
 */
#include "QuorvelsLib/DayCalendar/CalendarDaytimelineView.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "Platform/Foundation/Log.h"
#include "QuorvelsLib/DayCalendar/DayCalendarTexts.h"

namespace QuorvelsLib::DayCalendar {
namespace {

using UIKit::CGFloat;
using UIKit::CGRect;

// The row of a time: the hour's line, and 0 or half an hour below it when
// the minute, rounded to five, reaches the half hour (28 does, 27 not).
struct Row {
  // The y of the hour's line, the same as HourLineY(hour): 50 hour + 14.
  CGFloat line;
  // Either 0 or 25.
  CGFloat offset;
};

Row RowOf(int hour, int minute) {
  const CGFloat line = std::nearbyint(hour * CalendarDaytimelineView::HourHeight + CalendarDaytimelineView::TopMargin +
                                      std::nearbyint(CalendarDaytimelineView::LabelCentre));
  const CGFloat rounded = std::nearbyint(minute / 5.0) * 5;
  return {line, rounded < 30 ? 0 : std::nearbyint(CalendarDaytimelineView::HourHeight / 2)};
}

}  // namespace

CalendarDaytimelineView::CalendarDaytimelineView(UIKit::ViewKey key) : UIView(key, CGRect(0, 0, 320, 400)) {
  Initialize();
}

CalendarDaytimelineView::CalendarDaytimelineView(UIKit::ViewKey key, const CGRect& frame) : UIView(key, frame) {
  SetBackgroundColor(UIKit::UIColor::WhiteColor());
  Initialize();
}

void CalendarDaytimelineView::Initialize() {
  // Starts with an empty list, so Events() can be appended to without calling SetEvents first.
  events_.emplace();
  currentDate_ = Foundation::DateTime::UtcNow().Date();
  // Both getters create their views here with the bounds at construction. The scroll view keeps
  // that frame and content size, and Reload resizes only the grid.
  AddSubview(ScrollView());
  ScrollView()->AddSubview(TimeLine());
}

const std::shared_ptr<UIKit::UIScrollView>& CalendarDaytimelineView::ScrollView() {
  if (!scrollView_) {
    scrollView_ = UIKit::MakeView<UIKit::UIScrollView>(Bounds());
    scrollView_->SetContentSize({Bounds().Width(), ContentHeight});
    scrollView_->SetScrollEnabled(true);
    scrollView_->SetBackgroundColor(UIKit::UIColor::WhiteColor());
    scrollView_->SetAlwaysBounceVertical(true);
  }
  return scrollView_;
}

const std::shared_ptr<TimeLineView>& CalendarDaytimelineView::TimeLine() {
  if (!timeLine_) {
    const CGRect b = Bounds();
    timeLine_ = UIKit::MakeView<TimeLineView>(CGRect(b.X(), b.Y(), b.Width(), ContentHeight));
    timeLine_->SetBackgroundColor(UIKit::UIColor::WhiteColor());
  }
  return timeLine_;
}

void CalendarDaytimelineView::DidMoveToWindow() {
  UIView::DidMoveToWindow();
  // Reloads only when the view joins a window, not when it leaves one.
  if (Window()) Reload();
}

void CalendarDaytimelineView::Reload() {
  currentDate_ = Foundation::DateTime::UtcNow().Date();
  // The grid spans the whole content; every other subview is an old box.
  const auto subviews = ScrollView()->Subviews();
  for (const auto& subview : subviews) {
    if (std::dynamic_pointer_cast<TimeLineView>(subview)) {
      subview->SetFrame({0, 0, Bounds().Width(), ContentHeight});
    } else {
      subview->RemoveFromSuperview();
    }
  }
  // Dropping the old layouts releases this view's hold on their columns.
  layouts_.clear();
  if (!events_) return;

  // Sorted by start, then end; a view listed twice keeps its first place.
  EventList sorted;
  std::set<const CalendarDayEventView*> seen;
  for (const auto& view : *events_) {
    // Null entries are skipped and repeats are found by pointer, so a view listed twice keeps its
    // first position.
    if (view && seen.insert(view.get()).second) sorted.push_back(view);
  }
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    if (a->StartDate() != b->StartDate()) return a->StartDate() < b->StartDate();
    return a->EndDate() < b->EndDate();
  });
  *events_ = sorted;

  for (const auto& view : sorted) {
    // Events come in start order, so only the newest group can reach the next event. Example: with
    // a group spanning 9:00–10:00, an event starting at 10:00 opens a new group, and one starting
    // at 9:50 joins it.
    if (layouts_.empty() || !layouts_.back()->Overlaps(*view)) {
      layouts_.push_back(std::make_shared<CalendarEventColumnLayout>());
    }
    layouts_.back()->AddEvent(view);
  }
  for (const auto& layout : layouts_) {
    for (const auto& view : layout->EventViews()) {
      // Events of other days still shape the groups and columns but get no box. currentDate_ was
      // taken from the UTC clock at the top of Reload.
      if (view->StartDate().Date() == currentDate_) Place(*view, *layout);
    }
  }
}

void CalendarDaytimelineView::Place(CalendarDayEventView& view, const CalendarEventColumnLayout& layout) {
  const Foundation::DateTime start = view.StartDate();
  const Foundation::DateTime end = view.EndDate();
  const Row from = RowOf(start.Hour(), start.Minute());
  // An event that ends on a later day runs to the end of this one.
  const bool sameDay = end.Date() == start.Date();
  const Row to = sameDay ? RowOf(end.Hour(), end.Minute()) : RowOf(23, 55);
  const CGFloat base = HourHeight / 2 - 2 * EventInset;
  CGFloat height = base;
  // Example: 9:00 to 10:30 gives 25 + (514 + 25) − (464 + 0) = 100. A start and end on the same
  // hour line give just the base of 25.
  if (from.line != to.line) height += (to.line + to.offset) - (from.line + from.offset);
  height = std::max(height, base);  // an end before the start still gets a box
  // On a 320-wide view 249 is shared out. Two columns are 124.5 wide each, and the second starts
  // at x 185.5.
  const CGFloat available = Bounds().Width() - GridLeft - GridGap - EventGap;
  const CGFloat columnWidth = available / static_cast<CGFloat>(layout.Columns().size());
  // The column was set when the event's layout arranged it in Reload, and Index counts it within
  // that layout.
  const auto column = view.Column();
  view.SetFrame({GridLeft + EventGap + columnWidth * column->Index(), from.line + from.offset + EventInset, columnWidth,
                 height});
  view.SetNeedsDisplay();
  ScrollView()->AddSubview(view.SharedView());
  // The logged minute is rounded the same way as in RowOf, so 9:58 is written as 9, ":", 60.
  Foundation::Log(DayCalendarTexts::PlacedEvent, start.Hour(), ":", static_cast<int>(std::nearbyint(start.Minute() / 5.0) * 5));
}

}  // namespace QuorvelsLib::DayCalendar
