#pragma once
// A row showing a date and time that edits it in place: selecting the row
// slides the month calendar (or, with UsePicker or outside mode 1, the
// date picker) up from the bottom of the window and puts Clear at the left
// of the dialog's navigation bar and the switch and Done at its right;
// deselecting the row, Done, Clear or the dialog's view disappearing
// slides the editor away, stores the edited value and restores both bar
// items. The editors are made on demand and dropped when hidden.
//
// Values are UTC instants; the text is local (the formatter's zone, the
// local zone when the row is made). A value whose local year is before 2000
// shows the no-date text; editing one before 2010 starts from now.
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/Foundation/DateTime.h"
#include "Platform/Foundation/NSDateFormatter.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIDatePicker.h"
#include "TableDialog/CalendarMonthView.h"
#include "TableDialog/StringElement.h"

namespace TableDialog {

class DateTimeElement : public StringElement {
 public:
  DateTimeElement(std::optional<std::string> caption, Foundation::DateTime date);
  // `mode` 1 edits with the calendar, any other with the picker.
  DateTimeElement(std::optional<std::string> caption, Foundation::DateTime date, int mode);

  // The ids of the animations whose did-stop method is the dialog's
  // AnimationDidStop: an editor sliding up, the calendar taking a new height.
  static constexpr std::string_view kSlideUpAnimation = "date editor slide up";
  static constexpr std::string_view kHeightAnimation = "date calendar height";

  // The editor on screen, or null.
  const std::shared_ptr<UIKit::UIDatePicker>& Picker() const noexcept { return picker_; }
  const std::shared_ptr<CalendarMonthView>& Calendar() const noexcept { return calendar_; }
  // Called after the picker or the calendar has been hidden.
  std::function<void()> Closed;
  // Called with a day picked in the calendar, and with the zero date on Clear.
  std::function<void(Foundation::DateTime)> DateSelected;
  // Short date style here; null after Dispose.
  Foundation::NSDateFormatter* Formatter() const noexcept { return formatter_.get(); }

  int Mode() const noexcept { return mode_; }
  void SetMode(int mode) noexcept { mode_ = mode; }
  Foundation::DateTime DateValue() const noexcept { return dateValue_; }
  void SetDateValue(Foundation::DateTime value) noexcept { dateValue_ = value; }
  // Always edit with the picker, without the switch to the calendar.
  bool UsePicker() const noexcept { return usePicker_; }
  void SetUsePicker(bool usePicker) noexcept { usePicker_ = usePicker; }
  // A day picked in the calendar also hides it.
  bool CloseOnSelect() const noexcept { return closeOnSelect_; }
  void SetCloseOnSelect(bool closeOnSelect) noexcept { closeOnSelect_ = closeOnSelect; }

  // A new picker: empty frame, flexible width, date mode, the value.
  virtual std::shared_ptr<UIKit::UIDatePicker> CreatePicker();
  // The value's text: the formatter's date, the separator, the short time.
  virtual std::string FormatDate(Foundation::DateTime date);

  void Deselected(DialogViewController& dialog, UIKit::UITableView& tableView, UIKit::NSIndexPath path) override;
  void Selected(DialogViewController& dialog, UIKit::UITableView& tableView, UIKit::NSIndexPath path) override;
  std::shared_ptr<UIKit::UITableViewCell> GetCell(DialogViewController& dialog, UIKit::UITableView& tableView) override;
  void Dispose() override;

  void ShowPicker(DialogViewController& dialog, UIKit::UITableView& tableView, UIKit::NSIndexPath path);
  void HidePicker(DialogViewController& dialog, UIKit::UITableView& tableView, UIKit::NSIndexPath path);
  void ShowCalendar(DialogViewController& dialog, UIKit::UITableView& tableView, UIKit::NSIndexPath path);
  void HideCalendar(DialogViewController& dialog, UIKit::UITableView& tableView, UIKit::NSIndexPath path);

  // A rectangle of `size` centred on the main screen for the status bar's
  // orientation (25 points above the middle upright, 17 on its side).
  static UIKit::CGRect ComputeDateFrame(UIKit::CGSize size);

 protected:
  // The local short time of `date` in the formatter's zone and locale.
  std::string ShortTime(Foundation::DateTime date) const;
  // The formatter's zone (the local zone after Dispose).
  Foundation::TimeZone Zone() const;
  // The local year of `date` in the formatter's zone.
  int LocalYear(Foundation::DateTime date) const;

 private:
  using Hide = void (DateTimeElement::*)(DialogViewController&, UIKit::UITableView&, UIKit::NSIndexPath);

  void SlideIn(const std::shared_ptr<UIKit::UIView>& view, DialogViewController& dialog, UIKit::UITableView& tableView,
               UIKit::CGSize size);
  // Runs `change` in a slide animation named `id`, the dialog (may be null)
  // its delegate.
  static void AnimateForDialog(std::string_view id, const std::shared_ptr<DialogViewController>& dialog,
                               const std::function<void()>& change);
  // Steps 2 to 7 of hiding either editor; `view` is the editor leaving.
  void SlideOut(std::shared_ptr<UIKit::UIView> view, DialogViewController& dialog, UIKit::UITableView& tableView,
                UIKit::NSIndexPath path);
  // Saves both bar items and puts Clear and the editing buttons in their place.
  void ShowEditingBar(DialogViewController& dialog, bool withSwitch, Hide hide,
                      std::function<void(DateTimeElement&)> clear, Hide toOther);
  std::shared_ptr<UIKit::UIBarButtonItem> MakeItem(std::string_view title, UIKit::UIBarButtonItemStyle style,
                                                   std::function<void()> action) const;
  // Runs `step` on the dialog edited in and the row's current place, when
  // both are still there (for buttons and callbacks that run later).
  void OnRow(Hide step);
  void OnCalendarDateSelected(Foundation::DateTime date);
  void OnCalendarHeightChanged();
  // Starts (or ends) following the dialog's view disappearing while editing.
  void FollowDialog(DialogViewController& dialog);
  void StopFollowingDialog();

  std::shared_ptr<UIKit::UIDatePicker> picker_;
  std::shared_ptr<CalendarMonthView> calendar_;
  std::shared_ptr<UIKit::UIBarButtonItem> savedLeft_;
  std::shared_ptr<UIKit::UIBarButtonItem> savedRight_;
  std::shared_ptr<UIKit::UIBarButtonItem> switchButton_;
  std::shared_ptr<UIKit::UIBarButtonItem> doneButton_;
  std::unique_ptr<Foundation::NSDateFormatter> formatter_;
  int mode_ = 1;
  Foundation::DateTime dateValue_;
  bool usePicker_ = false;
  bool closeOnSelect_ = false;
  // The dialog edited in while an editor is shown, and its disappearing handler.
  std::weak_ptr<UIKit::UIResponder> editingDialog_;
  EventToken disappearing_ = 0;
};

}  // namespace TableDialog
