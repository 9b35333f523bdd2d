#pragma once
// Stands in for the platform's date picker: a 320 x 216 control showing a
// date-time as wheels of columns (date mode: month, day, year; time mode:
// hour, minute, AM/PM) in the local zone and the current locale.
//
// A tap in the upper half of a column turns that wheel back one step, in
// the lower half forward one step (a month, a day, a year; an hour, a
// minute, twelve hours); the date never goes below MinimumDate through
// such a step, and each step sends value changed. Setting the date in code
// sends nothing and is not clamped to MinimumDate.
//
// Main thread only.

#include <optional>

#include "Platform/Foundation/DateTime.h"
#include "Platform/Foundation/NSDateFormatter.h"
#include "Platform/UIKit/UIControl.h"

namespace UIKit {

enum class UIDatePickerMode { Time = 0, Date = 1 };

class UIDatePicker : public UIControl {
 public:
  static constexpr CGFloat kHeight = 216;

  // The height is always kHeight; a zero width becomes 320.
  explicit UIDatePicker(ViewKey key, const CGRect& frame = {});

  UIDatePickerMode DatePickerMode() const noexcept { return mode_; }
  void SetDatePickerMode(UIDatePickerMode mode);
  // The UTC instant shown.
  Foundation::DateTime Date() const noexcept { return date_; }
  void SetDate(Foundation::DateTime date, bool animated = false);
  const std::optional<Foundation::DateTime>& MinimumDate() const noexcept { return minimum_; }
  void SetMinimumDate(std::optional<Foundation::DateTime> date) noexcept { minimum_ = date; }

  void SetFrame(const CGRect& frame) override;
  CGSize SizeThatFits(CGSize) const override { return {320, kHeight}; }
  void DrawRect(const CGRect& rect) override;

 protected:
  void EndTrackingWithTouch(const UITouch* touch, const UIEvent* event) override;

 private:
  // The date `steps` (+1 or -1) turns of wheel `column` away.
  Foundation::DateTime Stepped(int column, int steps) const;

  UIDatePickerMode mode_ = UIDatePickerMode::Date;
  Foundation::DateTime date_ = Foundation::DateTime::UtcNow();
  std::optional<Foundation::DateTime> minimum_;
  Foundation::TimeZone zone_ = Foundation::TimeZone::Local();
};

}  // namespace UIKit
