/*
 * Narrows the date-time row to time only: the base picker is switched to time mode, and the shown
 * text is the date's short time.
 */
#include "TableDialog/TimeElement.h"

namespace TableDialog {

TimeElement::TimeElement(std::optional<std::string> caption, Foundation::DateTime date)
    : DateTimeElement(std::move(caption), date) {}

std::shared_ptr<UIKit::UIDatePicker> TimeElement::CreatePicker() {
  auto picker = DateTimeElement::CreatePicker();
  picker->SetDatePickerMode(UIKit::UIDatePickerMode::Time);
  return picker;
}

std::string TimeElement::FormatDate(Foundation::DateTime date) { return ShortTime(date); }

}  // namespace TableDialog
