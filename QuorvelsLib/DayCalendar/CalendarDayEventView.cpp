/*
 * Gives the event box its look once at construction and turns the raw start and end into half-hour
 * box times. The day view groups events on these box times and sets the box's frame, and DrawRect
 * then writes the title and subtitle inside that frame.
 */
#include "QuorvelsLib/DayCalendar/CalendarDayEventView.h"

#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UIStringDrawing.h"

namespace QuorvelsLib::DayCalendar {

using Foundation::DateTime;
using UIKit::CGFloat;
using UIKit::CGRect;

CalendarDayEventView::CalendarDayEventView(UIKit::ViewKey key) : CalendarDayEventView(key, CGRect(0, 0, 320, 400)) {}

CalendarDayEventView::CalendarDayEventView(UIKit::ViewKey key, const CGRect& frame) : UIView(key, frame) {
  Initialize();
}

void CalendarDayEventView::Initialize() {
  SetBackgroundColor(UIKit::UIColor::YellowColor());
  SetAlpha(0.8);
  // Clips the drawn text to the rounded corners set next.
  Layer().SetMasksToBounds(true);
  Layer().SetCornerRadius(5);
  Layer().SetBorderWidth(0.5);
  Layer().SetBorderColor(UIKit::UIColor::LightGrayColor()->CGColor());
}

// Example: a start of 9:47 gives 9:30, and 9:29 gives 9:00.
DateTime CalendarDayEventView::BoxStart() const { return startDate_.WithMinute(startDate_.Minute() >= 30 ? 30 : 0); }

DateTime CalendarDayEventView::BoxEnd() const {
  const int minute = endDate_.Minute();
  // Example: an end of 9:31 gives 10:00, 9:15 gives 9:30, and 9:00 stays 9:00.
  if (minute >= 31) return endDate_.WithMinute(0).AddMinutes(60);
  return endDate_.WithMinute(minute >= 1 ? 30 : 0);
}

bool CalendarDayEventView::Overlaps(const CalendarDayEventView& other) const {
  return BoxStart() < other.BoxEnd() && BoxEnd() > other.StartDate();
}

void CalendarDayEventView::DrawRect(const CGRect&) {
  auto* context = UIKit::UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGRect b = Bounds();
  // The shadow and colours are set inside a saved state, so the restore at the end undoes them.
  context->SaveGState();
  context->SetShadow({0, 1}, 0.7, {0, 0, 0, 1});
  context->SetRGBFillColor(1, 1, 1, 1);
  context->SetRGBStrokeColor(1, 1, 1, 1);
  // With the 12-point font each line is 16 high. The title sits 5 below the top and the subtitle
  // at 21, both 8 narrower than the box.
  const CGFloat lineHeight = FontSize + 4;
  const CGRect first(b.X() + HorizontalPadding, b.Y() + VerticalPadding, b.Width() - 2 * HorizontalPadding,
                     lineHeight);
  const CGRect second(first.X(), first.Y() + lineHeight, first.Width(), lineHeight);
  const auto tail = UIKit::UILineBreakMode::TailTruncation;
  if (!title_.empty()) UIKit::DrawInRect(title_, first, *UIKit::UIFont::BoldSystemFontOfSize(FontSize), tail);
  // Only boxes taller than 50, strictly, have room for the subtitle.
  if (b.Height() > TwoLineMinHeight && !subtitle_.empty()) {
    UIKit::DrawInRect(subtitle_, second, *UIKit::UIFont::SystemFontOfSize(FontSize), tail);
  }
  context->RestoreGState();
}

}  // namespace QuorvelsLib::DayCalendar
