/*
 * Builds and drives a month calendar. The constructors replace an opening date before 2010 with
 * now, compute the first instant of its local month, and call LayoutSubviews. That call builds the
 * header buttons, the scroll view, the shadow, the optional toolbar and the first grid, and the
 * laidOut_ flag makes it run only once. The arrows, quick choices and MoveToDate all end in
 * ShowMonth. ShowMonth stacks a new grid above or below the old one, slides both by the same
 * distance, resizes the scroll view to the new row count and re-places the shadow and toolbar
 * through PlaceUnderGrid. DrawRect paints the header image, the weekday abbreviations and the
 * month title, and all month arithmetic uses zone_.
 */
#include "TableDialog/CalendarMonthView.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NSDateFormatter.h"
#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UIStringDrawing.h"
#include "TableDialog/CalendarImages.h"
#include "TableDialog/DateTexts.h"

namespace TableDialog {

using Foundation::DateTime;
using UIKit::CGRect;

namespace {

// The scroll view starts this far down, and the view's own height is the scroll view's height plus
// this.
constexpr UIKit::CGFloat kHeaderHeight = 44;
constexpr UIKit::CGFloat kToolbarHeight = 44;

// Dates whose Year() is before 2010 open on the current instant instead; a date in 2009, for
// example, opens on now.
DateTime OpeningDate(DateTime date) { return date.Year() < 2010 ? DateTime::UtcNow() : date; }

// The first `count` characters of UTF-8 text.
std::string Leading(const std::string& text, int count) {
  // Only lead bytes are counted, and continuation bytes (10xxxxxx) are skipped, so a multibyte
  // character is never split. For example, "Mäx" with count 2 walks M, then C3 A4, and stops
  // before x, giving "Mä". A count past the text's length returns the whole text.
  std::size_t end = 0;
  for (int taken = 0; end < text.size() && taken < count; ++taken) {
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  return text.substr(0, end);
}

}  // namespace

// Opens on now with no toolbar, because showToolbar defaults to false.
CalendarMonthView::CalendarMonthView(UIKit::ViewKey key) : CalendarMonthView(key, DateTime::UtcNow()) {}

CalendarMonthView::CalendarMonthView(UIKit::ViewKey key, DateTime date, bool showToolbar)
    : UIView(key, CGRect(0, 0, kWidth, 260)), showToolbar_(showToolbar), currentDate_(OpeningDate(date)) {
  // zone_ is declared before currentDate_, so it is ready here, and LayoutSubviews needs
  // currentMonthYear_ to build the first grid.
  currentMonthYear_ = FirstOfMonth(currentDate_);
  LayoutSubviews();
}

// This form never shows a toolbar: showToolbar_ keeps its false default, so toolbar_ stays null.
CalendarMonthView::CalendarMonthView(UIKit::ViewKey key, DateTime date, std::vector<DateTime> markedDays)
    : UIView(key, CGRect(0, 0, kWidth, 260)), MarkedDays(std::move(markedDays)), currentDate_(OpeningDate(date)) {
  Foundation::Log(DateTexts::kMarkedDaysLog, MarkedDays->size());
  currentMonthYear_ = FirstOfMonth(currentDate_);
  LayoutSubviews();
}

// The instant goes to local time, becomes local midnight of day 1, and returns to UTC. For
// example, 23:30 UTC on a month's last day, in a zone two hours ahead, is already 01:30 on the 1st
// locally, so the result is 22:00 UTC on that same last day.
DateTime CalendarMonthView::FirstOfMonth(DateTime date) const {
  const DateTime local = zone_.ToLocal(date);
  return zone_.ToUtc(DateTime::FromParts(local.Year(), local.Month(), 1));
}

// Without a toolbar the getter returns null and the setter does nothing.
UIKit::UIColorPtr CalendarMonthView::ToolbarColor() const { return toolbar_ ? toolbar_->TintColor() : nullptr; }

void CalendarMonthView::SetToolbarColor(UIKit::UIColorPtr color) {
  if (toolbar_) toolbar_->SetTintColor(std::move(color));
}

// The height is the scroll view's bottom edge (header height plus grid height), plus the toolbar's
// height when one is shown. toolbar_ exists whenever showToolbar_ is set, because LayoutSubviews
// creates it in that case.
UIKit::CGSize CalendarMonthView::TotalSize() const {
  const CGRect frame = scroll_->Frame();
  return {frame.Width(), frame.Y() + frame.Height() + (showToolbar_ ? toolbar_->Frame().Height() : 0)};
}

// The predicate wins outright. Otherwise a day is marked when any entry in MarkedDays has the same
// local calendar date. With neither set, the answer is false.
bool CalendarMonthView::IsDayMarkedFor(DateTime date) const {
  if (IsDayMarked) return IsDayMarked(date);
  if (!MarkedDays) return false;
  const DateTime day = zone_.ToLocal(date).Date();
  return std::any_of(MarkedDays->begin(), MarkedDays->end(),
                     [&](const DateTime& marked) { return zone_.ToLocal(marked).Date() == day; });
}

std::shared_ptr<MonthGridView> CalendarMonthView::CreateNewGrid(DateTime month) {
  auto grid = UIKit::MakeView<MonthGridView>(*this, month, currentDate_);
  grid->BuildGrid();
  grid->SetFrame({0, 0, kWidth, 400});
  return grid;
}

// The quick-choice date is now plus the given days, keeping the current time of day. When a
// DateSelected listener exists, the date is only reported and the calendar does not move;
// otherwise the calendar slides to that date's month.
void CalendarMonthView::QuickChoice(std::int64_t daysFromNow) {
  const DateTime date = DateTime::UtcNow().AddDays(daysFromNow);
  if (DateSelected)
    DateSelected(date);
  else
    MoveToDate(date, true);
}

// Must run after every change to the scroll view's height. The shadow is placed 132 points above
// the scroll view's height in this view's coordinates, and the toolbar sits directly under the
// scroll view's bottom edge.
void CalendarMonthView::PlaceUnderGrid() {
  const CGRect scroll = scroll_->Frame();
  shadow_->SetFrame({0, scroll.Height() - 132, CalendarImages::kShadowSize.Width, CalendarImages::kShadowSize.Height});
  if (toolbar_) toolbar_->SetFrame({0, scroll.Y() + scroll.Height(), kWidth, kToolbarHeight});
}

void CalendarMonthView::LayoutSubviews() {
  if (laidOut_) return;
  laidOut_ = true;
  // The height of 416 is temporary; it is replaced below by a height derived from the first grid's
  // row count.
  scroll_ = UIKit::MakeView<UIKit::UIScrollView>(CGRect(0, kHeaderHeight, kWidth, 416));
  scroll_->SetContentSize({kWidth, 260});
  scroll_->SetScrollEnabled(false);
  scroll_->SetBackgroundColor(UIKit::UIColor::FromRGBA(222 / 255.0, 222 / 255.0, 225 / 255.0, 1));
  shadow_ = UIKit::MakeView<UIKit::UIImageView>(CalendarImages::Shadow());

  if (showToolbar_) {
    toolbar_ = UIKit::MakeView<UIKit::UIToolbar>(CGRect(0, 0, kWidth, kToolbarHeight));
    using UIKit::UIBarButtonItem;
    // Each quick-choice button calls QuickChoice with its day offset: 0, 1 or 7.
    const auto choice = [this](std::string_view title, std::int64_t days) {
      return std::make_shared<UIBarButtonItem>(std::string(title), UIKit::UIBarButtonItemStyle::Bordered,
                                               [this, days](UIBarButtonItem&) { QuickChoice(days); });
    };
    toolbar_->SetItems(
        {choice(DateTexts::kToday, 0), choice(DateTexts::kTomorrow, 1), choice(DateTexts::kNextWeek, 7)});
  }

  previousButton_ = UIKit::MakeView<UIKit::UIButton>(CGRect(10, 0, 44, 42));
  previousButton_->SetImage(CalendarImages::Arrow(false));
  previousButton_->AddTarget(UIKit::UIControlEventTouchUpInside,
                             [this](UIKit::UIControl&) { MoveToMonth(false, true); });
  // The next arrow sits at x 264, so its 44-point width ends 12 points from the right edge,
  // mirroring the previous arrow at x 10.
  nextButton_ = UIKit::MakeView<UIKit::UIButton>(CGRect(264, 0, 44, 42));
  nextButton_->SetImage(CalendarImages::Arrow(true));
  nextButton_->AddTarget(UIKit::UIControlEventTouchUpInside, [this](UIKit::UIControl&) { MoveToMonth(true, true); });
  AddSubview(previousButton_);
  AddSubview(nextButton_);

  grid_ = CreateNewGrid(currentMonthYear_);
  // The scroll view is one row taller than the grid's line count. For example, a grid of 5 lines
  // gives 6 rows.
  scroll_->SetFrame({0, kHeaderHeight, kWidth, (grid_->Lines() + 1) * MonthGridView::kRowHeight});
  // Only the header is added here. The toolbar's height is counted by TotalSize, which ShowMonth
  // applies.
  SetFrame({Frame().Origin, {scroll_->Frame().Width(), scroll_->Frame().Height() + kHeaderHeight}});
  PlaceUnderGrid();

  SetBackgroundColor(UIKit::UIColor::ClearColor());
  AddSubview(scroll_);
  // The shadow is added after the scroll view, so it is drawn above the grid.
  AddSubview(shadow_);
  if (toolbar_) AddSubview(toolbar_);
  scroll_->AddSubview(grid_);
}

void CalendarMonthView::DrawRect(const CGRect&) {
  auto* context = UIKit::UIGraphicsGetCurrentContext();
  // Without a current context nothing is drawn.
  if (!context) return;
  CalendarImages::Header()->Draw(UIKit::CGPoint{0, 0});
  Foundation::NSDateFormatter formatter;
  formatter.SetTimeZone(zone_);
  const std::vector<std::string> weekdays = formatter.WeekdaySymbols();
  context->SaveGState();
  context->SetShadow({0, -1}, 0.5, {1, 1, 1, 1});
  context->SetFillColor({1.0 / 3, 1.0 / 3, 1.0 / 3, 1});  // dark grey
  const auto dayFont = UIKit::UIFont::BoldSystemFontOfSize(10);
  // Each weekday name is cut to 3 characters and centred in a 45-point column starting at x = 46 ×
  // i. For example, the seventh name (i = 6) starts at x 276.
  for (std::size_t i = 0; i < weekdays.size(); ++i)
    UIKit::DrawInRect(Leading(weekdays[i], 3), {46.0 * static_cast<double>(i), 32, 45, 10}, *dayFont,
                      UIKit::UILineBreakMode::Clip, UIKit::UITextAlignment::Center);
  formatter.SetDateFormat(std::string(DateTexts::kMonthTitleFormat));
  UIKit::DrawInRect(formatter.StringFromDate(currentMonthYear_), {0, 5, kWidth, 42},
                    *UIKit::UIFont::BoldSystemFontOfSize(20), UIKit::UILineBreakMode::WordWrap,
                    UIKit::UITextAlignment::Center);
  // Restoring the state drops the text shadow and fill colour set above.
  context->RestoreGState();
}

void CalendarMonthView::MoveToMonth(bool forward, bool animated) {
  DateTime month;
  try {
    // The month is stepped in local time, converted back, and then normalized by FirstOfMonth.
    month = FirstOfMonth(zone_.ToUtc(zone_.ToLocal(currentMonthYear_).AddMonths(forward ? 1 : -1)));
  } catch (const std::out_of_range&) {
    // If stepping throws std::out_of_range, the shown month is kept and nothing moves.
    return;  // no month beyond the range of dates
  }
  ShowMonth(month, forward, animated);
}

void CalendarMonthView::MoveToDate(DateTime date, bool animated) {
  // The slide direction comes from comparing the date with the shown month's first instant.
  // Animation happens only when the month actually changes, but the grid is still rebuilt when it
  // does not.
  const DateTime month = FirstOfMonth(date);
  ShowMonth(month, date > currentMonthYear_, animated && month != currentMonthYear_);
}

void CalendarMonthView::ShowMonth(DateTime month, bool forward, bool animated) {
  // Interaction is switched off while the grids are swapped, and listeners hear of the new month
  // before the grid is built.
  currentMonthYear_ = month;
  if (MonthChanged) MonthChanged(currentMonthYear_);
  SetUserInteractionEnabled(false);
  std::shared_ptr<MonthGridView> grid = CreateNewGrid(currentMonthYear_);
  // Neighbouring months share a row unless the later one starts on a Sunday.
  UIKit::CGFloat distance = (forward ? grid_->Lines() : -grid->Lines()) * MonthGridView::kRowHeight;
  // Forward from a 5-line month, the new grid is placed 5 rows down, or 6 when the new month's
  // first weekday is 0. Going back, the new grid is placed its own line count above, plus one row
  // when the old month starts on weekday 0.
  if (forward && grid->FirstWeekday() == 0) distance += MonthGridView::kRowHeight;
  if (!forward && grid_->FirstWeekday() == 0) distance -= MonthGridView::kRowHeight;
  // Only the origin changes; the size set in CreateNewGrid is kept.
  grid->SetFrame({{0, distance}, grid->Frame().Size});
  scroll_->AddSubview(grid);

  const CGRect before = scroll_->Frame();
  // The completion lambda holds old, so the fading grid stays alive until the slide ends.
  std::shared_ptr<MonthGridView> old = grid_;
  if (animated) {
    UIView::BeginAnimations("CalendarMonthSlide");
    UIView::SetAnimationDuration(0.4);
    UIView::SetAnimationDelay(0.1);
    UIView::SetAnimationCurve(UIKit::UIViewAnimationCurve::EaseInOut);
    // The old grid leaves once the slide has shown it going.
    UIView::SetAnimationDidStop([old](const std::string&, bool) { old->RemoveFromSuperview(); });
  }
  // Both grids move up or down by the same distance, which brings the new grid to y 0.
  for (const auto& view : {old, grid}) view->SetCenter({view->Center().X, view->Center().Y - distance});
  old->SetAlpha(0);
  scroll_->SetFrame({before.Origin, {before.Width(), (grid->Lines() + 1) * MonthGridView::kRowHeight}});
  scroll_->SetContentSize(scroll_->Frame().Size);
  PlaceUnderGrid();
  SetNeedsDisplay();
  if (animated)
    UIView::CommitAnimations();
  else
    old->RemoveFromSuperview();
  // grid_ is replaced only here, because the distance above was computed from the old grid_.
  grid_ = grid;
  // Interaction is re-enabled once the animation is committed, not when it finishes.
  SetUserInteractionEnabled(true);

  // The view's own frame is resized only when the height changed and a SizeChanged listener
  // exists; without a listener the frame keeps its old size.
  if (scroll_->Frame() != before && SizeChanged) {
    SetFrame({Frame().Origin, TotalSize()});
    SizeChanged();
  }
}

}  // namespace TableDialog
