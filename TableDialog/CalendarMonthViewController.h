#pragma once
// A small stand-alone screen around a month calendar that edits a date row:
// picking a day keeps it as the working date (even days are marked), and
// leaving the screen writes the working date into the row. Never rotates.
// Main thread only.

#include <memory>

#include "Platform/Foundation/DateTime.h"
#include "Platform/UIKit/UIViewController.h"
#include "TableDialog/CalendarMonthView.h"
#include "TableDialog/DateTimeElement.h"

namespace TableDialog {

class CalendarMonthViewController : public UIKit::UIViewController {
 public:
  // Without a row: the working date is now, and leaving stores nothing.
  CalendarMonthViewController();
  explicit CalendarMonthViewController(std::shared_ptr<DateTimeElement> element);

  Foundation::DateTime WorkingDate() const noexcept { return date_; }
  // Null until the view has loaded.
  const std::shared_ptr<CalendarMonthView>& MonthView() const noexcept { return monthView_; }

  bool ShouldAutorotateToInterfaceOrientation(UIKit::UIInterfaceOrientation) override { return false; }
  void ViewDidLoad() override;
  void ViewDidDisappear(bool animated) override;

 private:
  std::shared_ptr<DateTimeElement> element_;
  std::shared_ptr<CalendarMonthView> monthView_;
  Foundation::DateTime date_;
};

}  // namespace TableDialog
