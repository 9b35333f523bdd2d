#pragma once
// A row of a caption and a one-line text field. The field is made with the
// element's first cell and kept for its life (every later cell of the row
// shows the same field). All entry fields of a section start at one x,
// behind the section's widest caption (ComputeEntryPosition, worked out
// again for each new field and stored as Section::EntryAlignment).
//
// Editing: the value is fetched from the field when it sends value changed
// or ends editing (not on every keystroke), and Changed is raised each time,
// also when the text is the same. The return key is Next while another
// entry row follows in the section (return then moves to its field) and
// Default on the last (return then hides the keyboard). Beginning to edit
// selects the row through its dialog.
//
// The field's handlers hold the element, the table and the dialog weakly,
// so a field that outlives its screen does nothing. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/UIKit/UITextField.h"
#include "TableDialog/Element.h"
#include "TableDialog/EventHandlers.h"

namespace TableDialog {

class EntryElement : public Element {
 public:
  static constexpr std::string_view kCellKey = "TableDialog.EntryElement";
  // The tag of the field in its cell's content view.
  static constexpr int kFieldTag = 1;
  // Captions wider than this do not push the fields further right.
  static constexpr UIKit::CGFloat kMaxCaptionWidth = 160;

  EntryElement(std::optional<std::string> caption, std::optional<std::string> placeholder,
               std::optional<std::string> value, bool isPassword = false);

  const std::optional<std::string>& Value() const noexcept { return value_; }
  // Also shown in the field at once when it exists.
  void SetValue(std::optional<std::string> value);
  const std::optional<std::string>& Placeholder() const noexcept { return placeholder_; }
  UIKit::UITextAlignment TextAlignment() const noexcept { return textAlignment_; }
  void SetTextAlignment(UIKit::UITextAlignment alignment);
  int KeyboardType() const noexcept { return keyboardType_; }
  void SetKeyboardType(int type);
  bool IsPassword() const noexcept { return isPassword_; }
  bool AutoCorrect() const noexcept { return autoCorrect_; }
  void SetAutoCorrect(bool autoCorrect) noexcept { autoCorrect_ = autoCorrect; }
  // The field becomes first responder as soon as it is in a window.
  bool BecomeResponderOnCell() const noexcept { return becomeResponderOnCell_; }
  void SetBecomeResponderOnCell(bool become) noexcept { becomeResponderOnCell_ = become; }
  // Null until the first cell.
  const std::shared_ptr<UIKit::UITextField>& Entry() const noexcept { return entry_; }
  EventHandlers<>& Changed() noexcept { return changed_; }

  // Stores the field's text as the value and raises Changed.
  void FetchValue();
  // Scrolls the row to the middle and focuses the field, now or when its
  // cell is made.
  void BecomeFirstResponder(bool animated);
  void ResignFirstResponder(bool animated);
  void Unfocus();
  // Where this section's fields start (width) and how tall they are.
  UIKit::CGSize ComputeEntryPosition(UIKit::UITableView& tableView, UIKit::UITableViewCell& cell);

  bool Matches(std::string_view text) const override;
  void Deselected(DialogViewController& dialog, UIKit::UITableView& tableView, UIKit::NSIndexPath path) override;
  void Selected(DialogViewController& dialog, UIKit::UITableView& tableView, UIKit::NSIndexPath path) override;
  // The value; empty for a password, which is shown nowhere else.
  std::string Summary() const override;
  std::shared_ptr<UIKit::UITableViewCell> GetCell(DialogViewController& dialog, UIKit::UITableView& tableView) override;
  // Takes the field out of its cell and drops it.
  void Dispose() override;

 protected:
  // The reuse key of the row's cells: kCellKey, or a derived row's own.
  virtual std::string_view CellKey() const { return kCellKey; }
  // Makes the row's field, once, with its first cell, at `frame`; a row with
  // a field of another kind answers its own.
  virtual std::shared_ptr<UIKit::UITextField> CreateTextField(const UIKit::CGRect& frame);

 private:
  void MakeEntry(DialogViewController& dialog, UIKit::UITableView& tableView, UIKit::UITableViewCell& cell);
  // The first entry row after this one in its section.
  std::shared_ptr<EntryElement> NextEntry() const;
  // Focuses the field now, or on the next main-queue turn when its cell is
  // not in a window yet.
  void FocusWhenShown();

  std::optional<std::string> value_;
  std::optional<std::string> placeholder_;
  std::shared_ptr<UIKit::UITextField> entry_;
  EventHandlers<> changed_;
  UIKit::UITextAlignment textAlignment_ = UIKit::UITextAlignment::Left;
  int keyboardType_ = 0;
  bool isPassword_;
  bool becomeResponderOnCell_ = false;
  bool autoCorrect_ = true;
};

}  // namespace TableDialog
