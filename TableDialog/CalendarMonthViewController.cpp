/*
 * Shows a full-screen month calendar for one date row. The working date starts as the row's date,
 * or now when there is no row, and every day picked on the calendar replaces it and is logged.
 * Even local day numbers are marked. When the screen disappears, the working date is written into
 * the row both as a date value and as formatted text.
 */
#include "TableDialog/CalendarMonthViewController.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NSDateFormatter.h"
#include "TableDialog/DateTexts.h"

namespace TableDialog {

using Foundation::DateTime;

CalendarMonthViewController::CalendarMonthViewController() : date_(DateTime::UtcNow()) {}

CalendarMonthViewController::CalendarMonthViewController(std::shared_ptr<DateTimeElement> element)
    : element_(std::move(element)), date_(element_ ? element_->DateValue() : DateTime::UtcNow()) {}

void CalendarMonthViewController::ViewDidLoad() {
  UIViewController::ViewDidLoad();
  monthView_ = UIKit::MakeView<CalendarMonthView>(date_);
  monthView_->DateSelected = [this](DateTime date) {
    date_ = date;
    Foundation::Log(DateTexts::kDateSelectedLog, date.Format());
  };
  monthView_->SelectionFinished = [](DateTime date) {
    Foundation::Log(DateTexts::kSelectionFinishedLog, date.Format());
  };
  // The zone is copied, so the predicate does not refer back to the view. Day 2, 4, 6 and so on of
  // each local month are marked.
  const Foundation::TimeZone zone = monthView_->Zone();
  monthView_->IsDayMarked = [zone](DateTime date) { return zone.ToLocal(date).Day() % 2 == 0; };
  View()->AddSubview(monthView_);
}

void CalendarMonthViewController::ViewDidDisappear(bool animated) {
  UIViewController::ViewDidDisappear(animated);
  // Without a row, leaving the screen stores nothing.
  if (!element_) return;
  element_->SetDateValue(date_);
  Foundation::NSDateFormatter formatter;
  formatter.SetDateFormat(std::string(DateTexts::kControllerDateFormat));
  element_->SetValue(formatter.StringFromDate(date_));
}

}  // namespace TableDialog
