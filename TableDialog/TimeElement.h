#pragma once
// A time row: the local short time alone; its picker is in time mode (it
// still opens the calendar unless UsePicker is set). Main thread only.

#include "TableDialog/DateTimeElement.h"

namespace TableDialog {

class TimeElement : public DateTimeElement {
 public:
  TimeElement(std::optional<std::string> caption, Foundation::DateTime date);

  std::shared_ptr<UIKit::UIDatePicker> CreatePicker() override;
  std::string FormatDate(Foundation::DateTime date) override;
};

}  // namespace TableDialog
