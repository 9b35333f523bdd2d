/*
 * Implements a date row that edits its value in an editor sliding up from the window's bottom
 * edge. Selecting the row opens either the month calendar (mode 1 without usePicker_) or a date
 * picker. ShowEditingBar saves the navigation bar items and puts up Done, Clear and, when
 * switching is possible, a Switch button. FollowDialog hides the editor when the dialog
 * disappears. Hiding goes through SlideOut, which reloads the row, slides the editor away,
 * restores the saved bar items, deselects the row, stops following and calls Closed. The calendar
 * reports picked days through OnCalendarDateSelected and height changes through
 * OnCalendarHeightChanged.
 */
#include "TableDialog/DateTimeElement.h"

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UINavigationItem.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UIToolbar.h"
#include "Platform/UIKit/UIWindow.h"
#include "TableDialog/DateTexts.h"
#include "TableDialog/DialogUtilities.h"
#include "TableDialog/DialogViewController.h"

namespace TableDialog {

using Foundation::DateTime;
using UIKit::CGRect;

namespace {

// Used for the slide in, the slide out and the calendar's height change alike.
constexpr double kSlideSeconds = 0.3;
// The right bar item's toolbar of switch and Done.
constexpr CGRect kEditingBarFrame{0, 0, 133, 44.01};

}  // namespace

DateTimeElement::DateTimeElement(std::optional<std::string> caption, DateTime date)
    : DateTimeElement(std::move(caption), date, 1) {}

DateTimeElement::DateTimeElement(std::optional<std::string> caption, DateTime date, int mode)
    : StringElement(std::move(caption)),
      formatter_(std::make_unique<Foundation::NSDateFormatter>()),
      mode_(mode),
      dateValue_(date) {
  formatter_->SetDateStyle(Foundation::NSDateFormatterStyle::Short);
  SetAlignment(UIKit::UITextAlignment::Left);
  // This first text ignores the year rule; GetCell recomputes it.
  SetValue(formatter_->StringFromDate(date));
}

Foundation::TimeZone DateTimeElement::Zone() const {
  // After Dispose the formatter is gone, and the local zone is used.
  return formatter_ ? formatter_->TimeZone() : Foundation::TimeZone::Local();
}

int DateTimeElement::LocalYear(DateTime date) const { return Zone().ToLocal(date).Year(); }

// Uses a separate formatter with the row's locale and zone, so the time shows without a date.
std::string DateTimeElement::ShortTime(DateTime date) const {
  Foundation::NSDateFormatter time;
  if (formatter_) {
    time.SetLocale(formatter_->Locale());
    time.SetTimeZone(formatter_->TimeZone());
  }
  time.SetTimeStyle(Foundation::NSDateFormatterStyle::Short);
  return time.StringFromDate(date);
}

std::string DateTimeElement::FormatDate(DateTime date) {
  // Date and time both come from the one instant in the one zone.
  const std::string day = formatter_ ? formatter_->StringFromDate(date) : std::string();
  // For example, the date text and the time text are joined by the single space of kSeparator.
  return day + std::string(DateTexts::kSeparator) + ShortTime(date);
}

std::shared_ptr<UIKit::UIDatePicker> DateTimeElement::CreatePicker() {
  auto picker = UIKit::MakeView<UIKit::UIDatePicker>(CGRect());
  picker->SetAutoresizingMask(UIKit::UIViewAutoresizingFlexibleWidth);
  picker->SetDatePickerMode(UIKit::UIDatePickerMode::Date);
  // ShowPicker sets the date again each time the picker opens.
  picker->SetDate(dateValue_);
  return picker;
}

std::shared_ptr<UIKit::UITableViewCell> DateTimeElement::GetCell(DialogViewController& dialog,
                                                                 UIKit::UITableView& tableView) {
  // A value whose local year is below 2000 shows the no-date text instead of a formatted date.
  SetValue(LocalYear(dateValue_) >= 2000 ? FormatDate(dateValue_) : std::string(DateTexts::kNoDate));
  return StringElement::GetCell(dialog, tableView);
}

void DateTimeElement::Selected(DialogViewController& dialog, UIKit::UITableView& tableView, UIKit::NSIndexPath path) {
  if (!usePicker_ && mode_ == 1)
    ShowCalendar(dialog, tableView, path);
  else
    ShowPicker(dialog, tableView, path);
}

void DateTimeElement::Deselected(DialogViewController& dialog, UIKit::UITableView& tableView,
                                 UIKit::NSIndexPath path) {
  // Closes whichever editor is open.
  if (picker_) HidePicker(dialog, tableView, path);
  if (calendar_) HideCalendar(dialog, tableView, path);
}

void DateTimeElement::Dispose() {
  // Following stops first, so a later disappearing event cannot reach editors that have been
  // dropped.
  StopFollowingDialog();
  if (picker_) picker_->RemoveFromSuperview();
  if (calendar_) calendar_->RemoveFromSuperview();
  formatter_.reset();
  picker_.reset();
  calendar_.reset();
}

void DateTimeElement::AnimateForDialog(std::string_view id, const std::shared_ptr<DialogViewController>& dialog,
                                       const std::function<void()>& change) {
  // The change runs inside the begin/commit pair, so its frame changes animate. The dialog becomes
  // the delegate only when it is still alive.
  UIKit::UIView::BeginAnimations(std::string(id));
  UIKit::UIView::SetAnimationDuration(kSlideSeconds);
  if (dialog) UIKit::UIView::SetAnimationDelegate(dialog, &DialogViewController::AnimationDidStop);
  change();
  UIKit::UIView::CommitAnimations();
}

void DateTimeElement::SlideIn(const std::shared_ptr<UIKit::UIView>& view, DialogViewController& dialog,
                              UIKit::UITableView& tableView, UIKit::CGSize size) {
  // Without a window nothing is shown, although the caller still sets up following and the editing
  // bar.
  UIKit::UIWindow* window = tableView.Window();
  if (!window) return;
  window->AddSubview(view);
  const CGRect frame = window->Frame();
  view->SetFrame({0, frame.Y() + frame.Height(), size.Width, size.Height});
  const auto delegate = std::static_pointer_cast<DialogViewController>(dialog.weak_from_this().lock());
  // The view starts just below the window and ends with its bottom on the window's bottom edge.
  // For a window 480 tall and a size 216 tall, it moves from y 480 to 264. The change runs before
  // AnimateForDialog returns, so capturing view by reference is enough.
  AnimateForDialog(kSlideUpAnimation, delegate, [&view, frame, size] {
    view->SetFrame({0, frame.Y() + frame.Height() - size.Height, size.Width, size.Height});
  });
}

void DateTimeElement::SlideOut(std::shared_ptr<UIKit::UIView> view, DialogViewController& dialog,
                               UIKit::UITableView& tableView, UIKit::NSIndexPath path) {
  // Reloading first lets the cell show the new value while the editor leaves.
  ReloadRow();
  // With no window the offset is zero, so the editor is removed without moving.
  const CGRect windowFrame = tableView.Window() ? tableView.Window()->Frame() : CGRect();
  // The editor leaves the window once its slide down has been seen.
  UIKit::UIView::Animate(
      kSlideSeconds,
      [&view, windowFrame] {
        const CGRect frame = view->Frame();
        view->SetFrame({{frame.X(), frame.Y() + windowFrame.Height()}, frame.Size});
      },
      [view](bool) { view->RemoveFromSuperview(); });
  const auto& item = dialog.NavigationItem();
  // Moving out of the saved items leaves them null, so a second SlideOut restores nothing.
  item->SetRightBarButtonItem(std::move(savedRight_));
  item->SetLeftBarButtonItem(std::move(savedLeft_));
  switchButton_.reset();
  doneButton_.reset();
  tableView.DeselectRowAtIndexPath(path, true);
  StopFollowingDialog();
  if (Closed) Closed();
}

std::shared_ptr<UIKit::UIBarButtonItem> DateTimeElement::MakeItem(std::string_view title,
                                                                  UIKit::UIBarButtonItemStyle style,
                                                                  std::function<void()> action) const {
  return std::make_shared<UIKit::UIBarButtonItem>(std::string(title), style,
                                                  [action = std::move(action)](UIKit::UIBarButtonItem&) { action(); });
}

// Runs a hide step against the dialog being edited and the row's current index path. It does
// nothing once the dialog is gone or the row has no index path.
void DateTimeElement::OnRow(Hide step) {
  const auto dialog = std::static_pointer_cast<DialogViewController>(editingDialog_.lock());
  const auto path = IndexPath();
  if (!dialog || !path) return;
  (this->*step)(*dialog, *dialog->TableView(), *path);
}

void DateTimeElement::FollowDialog(DialogViewController& dialog) {
  // Only one subscription is kept at a time. The handler holds only a weak reference to the
  // element, so it never keeps the row alive.
  StopFollowingDialog();
  editingDialog_ = dialog.weak_from_this();
  std::weak_ptr<Element> self = weak_from_this();
  disappearing_ = dialog.ViewDisappearing().Add([self](DialogViewController&) {
    // Hidden as Done hides it, or it would stay over the next screen.
    auto element = std::static_pointer_cast<DateTimeElement>(self.lock());
    if (!element) return;
    if (element->picker_) element->OnRow(&DateTimeElement::HidePicker);
    if (element->calendar_) element->OnRow(&DateTimeElement::HideCalendar);
  });
}

// The subscription is removed only while the dialog is alive, and the token is reset to 0 either
// way.
void DateTimeElement::StopFollowingDialog() {
  if (const auto dialog = std::static_pointer_cast<DialogViewController>(editingDialog_.lock()))
    dialog->ViewDisappearing().Remove(disappearing_);
  editingDialog_.reset();
  disappearing_ = 0;
}

void DateTimeElement::ShowEditingBar(DialogViewController& dialog, bool withSwitch, Hide hide,
                                     std::function<void(DateTimeElement&)> clear, Hide toOther) {
  const auto& item = dialog.NavigationItem();
  std::weak_ptr<Element> weak = weak_from_this();
  // Wraps each button step so that a tap arriving after the element is released does nothing.
  const auto later = [weak](std::function<void(DateTimeElement&)> step) {
    return [weak, step = std::move(step)] {
      if (auto element = std::static_pointer_cast<DateTimeElement>(weak.lock())) step(*element);
    };
  };
  // The current items are saved before they are replaced, so SlideOut can put them back.
  savedRight_ = item->RightBarButtonItem();
  doneButton_ = MakeItem(DateTexts::kDone, UIKit::UIBarButtonItemStyle::Done,
                         later([hide](DateTimeElement& element) { element.OnRow(hide); }));
  if (withSwitch) {
    switchButton_ = MakeItem(DateTexts::kSwitch, UIKit::UIBarButtonItemStyle::Bordered,
                             later([hide, toOther](DateTimeElement& element) {
                               // Hiding ends the editing; the other editor opens in the same dialog.
                               const auto dialog =
                                   std::static_pointer_cast<DialogViewController>(element.editingDialog_.lock());
                               const auto path = element.IndexPath();
                               if (!dialog || !path) return;
                               (element.*hide)(*dialog, *dialog->TableView(), *path);
                               (element.*toOther)(*dialog, *dialog->TableView(), *path);
                             }));
    // With Switch, the right item is a small toolbar holding Switch, a fixed space and Done.
    auto bar = UIKit::MakeView<UIKit::UIToolbar>(kEditingBarFrame);
    bar->SetTintColor(dialog.SearchBarTintColor());
    bar->SetItems({switchButton_, std::make_shared<UIKit::UIBarButtonItem>(UIKit::UIBarButtonSystemItem::FixedSpace),
                   doneButton_});
    item->SetRightBarButtonItem(std::make_shared<UIKit::UIBarButtonItem>(bar));
  } else {
    item->SetRightBarButtonItem(doneButton_);
  }
  savedLeft_ = item->LeftBarButtonItem();
  // Clear runs the editor-specific clearing step given by the caller.
  item->SetLeftBarButtonItem(
      MakeItem(DateTexts::kClear, UIKit::UIBarButtonItemStyle::Bordered,
               later(std::move(clear))));
}

void DateTimeElement::ShowPicker(DialogViewController& dialog, UIKit::UITableView& tableView,
                                 UIKit::NSIndexPath) {
  // The picker is made on first use. If it is already on screen, nothing happens.
  if (!picker_) picker_ = CreatePicker();
  if (picker_->Superview()) return;
  // A value before 2010 shows now, and the picker cannot go earlier than the first instant of 2010
  // in the row's zone.
  picker_->SetDate(LocalYear(dateValue_) < 2010 ? DateTime::UtcNow() : dateValue_);
  picker_->SetMinimumDate(Zone().ToUtc(DateTime::FromParts(2010, 1, 1)));
  // A picker created with an empty frame has width 0, so a size of 320 by the picker's standard
  // height is used instead.
  SlideIn(picker_, dialog, tableView, picker_->Frame().Size.Width > 0 ? picker_->Frame().Size
                                                                : UIKit::CGSize{320, UIKit::UIDatePicker::kHeight});
  FollowDialog(dialog);
  ShowEditingBar(
      dialog, !usePicker_, &DateTimeElement::HidePicker,
      [](DateTimeElement& element) {
        // The picker is set to MinValue before hiding, because HidePicker copies the picker's date
        // into the value; reversing the order would keep the old date.
        if (element.picker_) element.picker_->SetDate(DateTime::MinValue());
        element.OnRow(&DateTimeElement::HidePicker);
        if (element.DateSelected) element.DateSelected(DialogUtilities::ZeroDate());
      },
      &DateTimeElement::ShowCalendar);
}

void DateTimeElement::HidePicker(DialogViewController& dialog, UIKit::UITableView& tableView,
                                 UIKit::NSIndexPath path) {
  if (!picker_) return;
  // The picker's date becomes the value. picker_ is emptied, so the next ShowPicker builds a new
  // picker.
  dateValue_ = picker_->Date();
  std::shared_ptr<UIKit::UIView> picker = std::move(picker_);
  SlideOut(std::move(picker), dialog, tableView, path);
}

void DateTimeElement::ShowCalendar(DialogViewController& dialog, UIKit::UITableView& tableView,
                                   UIKit::NSIndexPath) {
  if (!calendar_) {
    // A new calendar is built on each opening, because HideCalendar empties calendar_. Its
    // callbacks hold weak references, so the calendar never keeps the row alive.
    calendar_ = UIKit::MakeView<CalendarMonthView>(dateValue_, true);
    calendar_->SetAutoresizingMask(UIKit::UIViewAutoresizingFlexibleWidth);
    calendar_->SetToolbarColor(dialog.SearchBarTintColor());
    std::weak_ptr<Element> weak = weak_from_this();
    calendar_->SizeChanged = [weak] {
      if (auto element = std::static_pointer_cast<DateTimeElement>(weak.lock())) element->OnCalendarHeightChanged();
    };
    calendar_->DateSelected = [weak](DateTime date) {
      if (auto element = std::static_pointer_cast<DateTimeElement>(weak.lock())) element->OnCalendarDateSelected(date);
    };
  }
  if (calendar_->Superview()) return;
  // An empty or early value becomes now, so pressing Done without picking a day stores now.
  if (LocalYear(dateValue_) < 2010) dateValue_ = DateTime::UtcNow();
  SlideIn(calendar_, dialog, tableView, calendar_->TotalSize());
  FollowDialog(dialog);
  ShowEditingBar(
      dialog, true, &DateTimeElement::HideCalendar,
      [](DateTimeElement& element) {
        // The calendar's hide step does not read a date back, so clearing the value before hiding
        // is enough here.
        element.dateValue_ = DateTime::MinValue();
        if (element.DateSelected) element.DateSelected(DialogUtilities::ZeroDate());
        element.OnRow(&DateTimeElement::HideCalendar);
      },
      &DateTimeElement::ShowPicker);
}

void DateTimeElement::HideCalendar(DialogViewController& dialog, UIKit::UITableView& tableView,
                                   UIKit::NSIndexPath path) {
  // The value stays as last picked; the calendar itself adds nothing on hiding.
  if (!calendar_) return;
  std::shared_ptr<UIKit::UIView> calendar = std::move(calendar_);
  SlideOut(std::move(calendar), dialog, tableView, path);
}

void DateTimeElement::OnCalendarDateSelected(DateTime date) {
  dateValue_ = date;
  if (DateSelected) DateSelected(date);
  // With closeOnSelect_ set, a picked day closes the calendar at once.
  if (closeOnSelect_) OnRow(&DateTimeElement::HideCalendar);
}

void DateTimeElement::OnCalendarHeightChanged() {
  // This is ignored unless the calendar is on screen.
  if (!calendar_ || !calendar_->Window()) return;
  const CGRect window = calendar_->Window()->Frame();
  const UIKit::CGSize size = calendar_->TotalSize();
  CalendarMonthView& calendar = *calendar_;
  const auto delegate = std::static_pointer_cast<DialogViewController>(editingDialog_.lock());
  // The calendar is re-anchored to the window's bottom edge at its new size, with the change
  // animated.
  AnimateForDialog(kHeightAnimation, delegate, [&calendar, window, size] {
    calendar.SetFrame({0, window.Y() + window.Height() - size.Height, size.Width, size.Height});
  });
}

// Centres a frame of the given size on the screen, raised 25 points in portrait and 17 in
// landscape, with the screen's width and height swapped in landscape. On a 320×480 screen, a
// 300×200 size gives (10, 115) in portrait and (90, 43) in landscape.
CGRect DateTimeElement::ComputeDateFrame(UIKit::CGSize size) {
  const CGRect screen = UIKit::UIScreen::MainScreen().Bounds();
  switch (UIKit::UIApplication::SharedApplication().StatusBarOrientation()) {
    case UIKit::UIInterfaceOrientation::Portrait:
    case UIKit::UIInterfaceOrientation::PortraitUpsideDown:
      return {(screen.Width() - size.Width) / 2, (screen.Height() - size.Height) / 2 - 25, size.Width, size.Height};
    case UIKit::UIInterfaceOrientation::LandscapeLeft:
    case UIKit::UIInterfaceOrientation::LandscapeRight:
      return {(screen.Height() - size.Width) / 2, (screen.Width() - size.Height) / 2 - 17, size.Width, size.Height};
  }
  // Any other orientation value gives a frame at the origin.
  return {{0, 0}, size};
}

}  // namespace TableDialog
