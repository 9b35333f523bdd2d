#pragma once
// An entry row whose field is a UIComboBox: the field shows the picked
// item's text (centred) and never takes the keyboard. Selecting the row
// opens the picker at the bottom of the dialog's container view and puts a
// Done button in the dialog's navigation bar; when the picker hides (Done,
// its close button, or the row deselected) the bar's earlier right button
// comes back. Leaving the dialog (popped, or covered by another screen)
// hides a picker that is up, as Done does. A pick stores the combo box's
// text as the row's value.
//
// A row without items can be made (its value is empty). Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/UIKit/UIBarButtonItem.h"
#include "QuorvelsLib/UIComboBox.h"
#include "TableDialog/DialogViewController.h"
#include "TableDialog/EntryElement.h"

namespace QuorvelsLib {

class ComboBoxElement : public TableDialog::EntryElement {
 public:
  static constexpr std::string_view kCellKey = "QuorvelsComboCell";

  ComboBoxElement(std::optional<std::string> caption, std::vector<Foundation::AnyValue> items,
                  std::optional<std::string> displayMember);
  ~ComboBoxElement() override;

  const std::shared_ptr<UIComboBox>& ComboBox() const noexcept { return comboBox_; }
  // The dialog that last selected the row (null before, or once it is gone).
  std::shared_ptr<TableDialog::DialogViewController> Container() const { return container_.lock(); }
  const std::shared_ptr<UIKit::UIBarButtonItem>& PreviousRightButton() const noexcept { return previousRightButton_; }
  // Null until the row is first selected.
  const std::shared_ptr<UIKit::UIBarButtonItem>& DoneButton() const noexcept { return doneButton_; }

  void Deselected(TableDialog::DialogViewController& dialog, UIKit::UITableView& tableView,
                  UIKit::NSIndexPath path) override;
  void Selected(TableDialog::DialogViewController& dialog, UIKit::UITableView& tableView,
                UIKit::NSIndexPath path) override;
  std::shared_ptr<UIKit::UITableViewCell> GetCell(TableDialog::DialogViewController& dialog,
                                                  UIKit::UITableView& tableView) override;

 protected:
  std::string_view CellKey() const override { return kCellKey; }
  std::shared_ptr<UIKit::UITextField> CreateTextField(const UIKit::CGRect& frame) override;

 private:
  void RestoreRightButton();
  // The picker rises in the dialog's container view (none yet: the field's
  // own superview).
  void PlacePickerIn(TableDialog::DialogViewController& dialog);
  // Hears when `dialog` leaves the screen (and no longer the previous one).
  void FollowDialog(TableDialog::DialogViewController& dialog);

  std::shared_ptr<UIComboBox> comboBox_;
  std::weak_ptr<TableDialog::DialogViewController> container_;
  std::shared_ptr<UIKit::UIBarButtonItem> previousRightButton_;
  std::shared_ptr<UIKit::UIBarButtonItem> doneButton_;
  TableDialog::EventToken hidingToken_ = 0;
  TableDialog::EventToken valueToken_ = 0;
  TableDialog::EventToken disappearingToken_ = 0;
};

}  // namespace QuorvelsLib
