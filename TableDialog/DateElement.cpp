/*
 * Narrows the date-and-time row to a date only, with a medium date style, date-mode picker and
 * text without a time.
 */
#include "TableDialog/DateElement.h"

namespace TableDialog {

DateElement::DateElement(std::optional<std::string> caption, Foundation::DateTime date)
    : DateTimeElement(std::move(caption), date) {
  // Replaces the short style set by the base constructor.
  Formatter()->SetDateStyle(Foundation::NSDateFormatterStyle::Medium);
}

std::shared_ptr<UIKit::UIDatePicker> DateElement::CreatePicker() {
  auto picker = DateTimeElement::CreatePicker();
  picker->SetDatePickerMode(UIKit::UIDatePickerMode::Date);
  return picker;
}

std::string DateElement::FormatDate(Foundation::DateTime date) {
  // After Dispose has dropped the formatter, the text is empty.
  return Formatter() ? Formatter()->StringFromDate(date) : std::string();
}

}  // namespace TableDialog
