#pragma once
// A date row: the medium date alone, edited with the calendar or a picker
// in date mode. Main thread only.

#include "TableDialog/DateTimeElement.h"

namespace TableDialog {

class DateElement : public DateTimeElement {
 public:
  DateElement(std::optional<std::string> caption, Foundation::DateTime date);

  std::shared_ptr<UIKit::UIDatePicker> CreatePicker() override;
  std::string FormatDate(Foundation::DateTime date) override;
};

}  // namespace TableDialog
