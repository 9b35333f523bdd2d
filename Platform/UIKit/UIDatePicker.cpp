/*
 * Draws a three-column wheel picker and turns a tap that ends inside it into a one-step change of
 * the date. Each mode has a table of columns giving the format pattern drawn and the months, days
 * or seconds one turn adds. Stepped applies that step, and both the tap handling and the drawing
 * of the neighbouring rows go through it. Only the tap path clamps to the minimum date and sends
 * value changed.
 */
#include "Platform/UIKit/UIDatePicker.h"

#include <array>
#include <stdexcept>

#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UIStringDrawing.h"

namespace UIKit {
namespace {

constexpr int kColumns = 3;
constexpr CGFloat kRowHeight = 44;

// Each mode's columns: the ICU pattern shown and the step a turn makes.
struct Column {
  const char* pattern;
  int months;
  int days;
  std::int64_t seconds;
};
constexpr std::array<Column, kColumns> kDateColumns{{{"MMM", 1, 0, 0}, {"d", 0, 1, 0}, {"y", 12, 0, 0}}};
// The AM/PM column steps twelve hours, flipping the half of the day while keeping the clock hour.
constexpr std::array<Column, kColumns> kTimeColumns{{{"h", 0, 0, 3600}, {"mm", 0, 0, 60}, {"a", 0, 0, 12 * 3600}}};

const std::array<Column, kColumns>& ColumnsOf(UIDatePickerMode mode) {
  // Any mode other than Time gets the date columns.
  return mode == UIDatePickerMode::Time ? kTimeColumns : kDateColumns;
}

}  // namespace

UIDatePicker::UIDatePicker(ViewKey key, const CGRect& frame)
    : UIControl(key, CGRect(frame.Origin, {frame.Size.Width > 0 ? frame.Size.Width : 320, kHeight})) {}

// Only the origin and width are taken; the height is forced to kHeight.
void UIDatePicker::SetFrame(const CGRect& frame) { UIControl::SetFrame({frame.Origin, {frame.Size.Width, kHeight}}); }

void UIDatePicker::SetDatePickerMode(UIDatePickerMode mode) {
  mode_ = mode;
  SetNeedsDisplay();
}

void UIDatePicker::SetDate(Foundation::DateTime date, bool) {
  date_ = date;
  SetNeedsDisplay();
}

Foundation::DateTime UIDatePicker::Stepped(int column, int steps) const {
  const Column& turn = ColumnsOf(mode_)[static_cast<std::size_t>(column)];
  // If a conversion or addition throws std::out_of_range, the current date comes back unchanged,
  // and a tap then sends nothing because next equals date_.
  try {
    // Months and days turn on the local calendar, keeping the time of day;
    // seconds on the instant, so an hour is an hour even across a change of
    // summer time.
    if (turn.months != 0) return zone_.ToUtc(zone_.ToLocal(date_).AddMonths(turn.months * steps));
    if (turn.days != 0) return zone_.ToUtc(zone_.ToLocal(date_).AddDays(turn.days * steps));
    return date_.AddSeconds(turn.seconds * steps);
  } catch (const std::out_of_range&) {
    return date_;
  }
}

void UIDatePicker::EndTrackingWithTouch(const UITouch* touch, const UIEvent* event) {
  if (!touch) return;
  const CGPoint point = touch->LocationInView(this);
  if (!PointInside(point, event)) return;
  const CGRect bounds = Bounds();
  // The column is x divided by a third of the width, capped at 2; on a 320-wide picker x = 250
  // gives 250 / 106.7, so column 2.
  const int column = std::min(kColumns - 1, static_cast<int>(point.X / (bounds.Width() / kColumns)));
  // A tap above the vertical middle steps back (-1); at or below it steps forward (+1).
  Foundation::DateTime next = Stepped(column, point.Y < bounds.MidY() ? -1 : 1);
  // When the current date is at or above the minimum, this yields the current date, so a step that
  // would cross the minimum does nothing; only a date already below it, set in code, is raised to
  // the minimum.
  if (minimum_ && next < *minimum_) next = std::max(*minimum_, date_);
  if (next == date_) return;
  // SetDate only stores and redraws, so value changed is sent here.
  SetDate(next);
  SendActionsForControlEvents(UIControlEventValueChanged);
}

void UIDatePicker::DrawRect(const CGRect&) {
  auto* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGRect bounds = Bounds();
  context->SetRGBFillColor(0.16, 0.17, 0.22, 1);
  context->FillRect(bounds);
  const CGFloat columnWidth = bounds.Width() / kColumns;
  const CGFloat middle = bounds.MidY();
  for (int column = 0; column < kColumns; ++column) {
    const CGRect wheel(column * columnWidth + 4, 8, columnWidth - 8, bounds.Height() - 16);
    context->SetRGBFillColor(0.96, 0.96, 0.96, 1);
    context->FillRect(wheel);
  }
  // The selection band across all wheels.
  context->SetRGBFillColor(0.75, 0.8, 0.92, 0.6);
  context->FillRect({0, middle - kRowHeight / 2, bounds.Width(), kRowHeight});

  Foundation::NSDateFormatter formatter;
  formatter.SetTimeZone(zone_);
  const auto font = UIFont::BoldSystemFontOfSize(20);
  for (int column = 0; column < kColumns; ++column) {
    formatter.SetDateFormat(ColumnsOf(mode_)[static_cast<std::size_t>(column)].pattern);
    for (int row = -1; row <= 1; ++row) {
      // Rows -1 and +1 show Stepped dates, so the neighbours drawn match what a tap in that half
      // would select before the minimum check.
      const std::string text = formatter.StringFromDate(row == 0 ? date_ : Stepped(column, row));
      const CGFloat grey = row == 0 ? 0.1 : 0.6;
      context->SetRGBFillColor(grey, grey, grey, 1);
      const CGRect cell(column * columnWidth, middle + row * kRowHeight - 12, columnWidth, 26);
      DrawInRect(text, cell, *font, UILineBreakMode::Clip, UITextAlignment::Center);
    }
  }
}

}  // namespace UIKit
