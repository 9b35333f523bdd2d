/*
 * Draws the hour grid behind the event boxes. It uses CalendarDaytimelineView's constants, so its
 * lines fall at the same y as the boxes that RowOf places. Both label tables are built on first
 * draw and then reused. DrawRect walks the 26 slots, 50 apart from y 5, drawing each slot's labels
 * and then its lines inside a saved graphics state.
 */
#include "QuorvelsLib/DayCalendar/TimeLineView.h"

#include <cmath>

#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UIStringDrawing.h"
#include "QuorvelsLib/DayCalendar/CalendarDaytimelineView.h"
#include "QuorvelsLib/DayCalendar/DayCalendarTexts.h"

namespace QuorvelsLib::DayCalendar {

using UIKit::CGFloat;
using View = CalendarDaytimelineView;

const TimeLineView::Labels& TimeLineView::TimeLabels() {
  if (!timeLabels_) {
    Labels labels;
    for (std::size_t slot = 0; slot < SlotCount; ++slot) {
      const std::size_t hour = slot % 12;
      // Slots 0, 12 and 24 get the twelve label and the rest get 1 to 11. Slot 12 becomes the noon
      // word below, and slot 25 is left blank.
      labels[slot] = hour == 0 ? DayCalendarTexts::Twelve : std::to_string(hour);
    }
    labels[12] = DayCalendarTexts::Noon;
    labels[25] = "";
    timeLabels_ = std::move(labels);
  }
  return *timeLabels_;
}

const TimeLineView::Labels& TimeLineView::PeriodLabels() {
  if (!periodLabels_) {
    Labels labels;
    for (std::size_t slot = 0; slot < SlotCount; ++slot) {
      // Morning for slots 0–11 and 24, afternoon for 13–23.
      labels[slot] = slot < 12 || slot == 24 ? DayCalendarTexts::Morning : DayCalendarTexts::Afternoon;
    }
    labels[12] = labels[25] = "";
    periodLabels_ = std::move(labels);
  }
  return *periodLabels_;
}

void TimeLineView::DrawRect(const UIKit::CGRect&) {
  auto* context = UIKit::UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGFloat width = Bounds().Width();
  const CGFloat halfHour = std::nearbyint(View::HourHeight / 2);
  const auto bold = UIKit::UIFont::BoldSystemFontOfSize(View::LabelFontSize);
  const auto regular = UIKit::UIFont::SystemFontOfSize(View::LabelFontSize);
  const auto wrap = UIKit::UILineBreakMode::WordWrap;
  const auto right = UIKit::UITextAlignment::Right;
  const CGFloat labelHeight = View::LabelFontSize + 4;
  const TimeLineView::Labels& times = TimeLabels();
  const TimeLineView::Labels& periods = PeriodLabels();
  for (std::size_t slot = 0; slot < SlotCount; ++slot) {
    const CGFloat top = View::TopMargin + View::HourHeight * static_cast<CGFloat>(slot);
    const bool noon = slot == 12;
    // Labels are drawn in the context's fill colour; only the stroke colour
    // changes per label.
    context->SetRGBStrokeColor(0, 0, 0, 1);
    // The noon word also gets the period column's width, since noon has no suffix.
    const CGFloat timeWidth = noon ? View::TimeLabelWidth + View::PeriodLabelWidth : View::TimeLabelWidth;
    UIKit::DrawInRect(times[slot], {View::LabelLeft, top, timeWidth, labelHeight}, *bold, wrap, right);
    // Noon gets no suffix and no lines.
    if (noon) continue;
    context->SetRGBStrokeColor(0.5, 0.5, 0.5, 1);
    UIKit::DrawInRect(periods[slot], {View::LabelLeft + View::TimeLabelWidth, top, View::PeriodLabelWidth, labelHeight},
                      *regular, wrap, right);
    // The label's top plus 9, so the line runs through the middle of the 18-high label; slot 3's
    // line is at 164.
    const CGFloat hourLine = View::HourLineY(static_cast<int>(slot));
    // The dash and the shift below stay within this slot because the state is restored at the end
    // of it.
    context->SaveGState();
    context->SetRGBStrokeColor(2.0 / 3, 2.0 / 3, 2.0 / 3, 1);
    context->SetLineWidth(0.5);
    context->TranslateCTM(-0.5, -0.5);
    context->BeginPath();
    context->MoveToPoint(View::GridLeft, hourLine);
    context->AddLineToPoint(width, hourLine);
    context->StrokePath();
    // The last slot, with its line at 1264, gets no half-hour line.
    if (slot + 1 < SlotCount) {
      const CGFloat dash[] = {2, 1};
      context->SetLineDash(0, dash);
      context->BeginPath();
      context->MoveToPoint(View::GridLeft, hourLine + halfHour);
      context->AddLineToPoint(width, hourLine + halfHour);
      context->StrokePath();
    }
    context->RestoreGState();
  }
}

}  // namespace QuorvelsLib::DayCalendar
