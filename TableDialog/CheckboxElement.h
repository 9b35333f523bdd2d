#pragma once
// A string row that is a check box: the checkmark shows its value, and a tap
// flips it. A root whose group is a plain Group counts the checked boxes
// in its own cell (through CheckedState). Main thread only.

#include <optional>
#include <string>

#include "TableDialog/StringElement.h"

namespace TableDialog {

class CheckboxElement : public StringElement {
 public:
  explicit CheckboxElement(std::optional<std::string> caption) : StringElement(std::move(caption)) {}
  CheckboxElement(std::optional<std::string> caption, bool value) : StringElement(std::move(caption)), value_(value) {}
  CheckboxElement(std::optional<std::string> caption, bool value, std::string group)
      : StringElement(std::move(caption)), group_(std::move(group)), value_(value) {}

  bool Value() const noexcept { return value_; }
  void SetValue(bool value) noexcept { value_ = value; }
  const std::string& Group() const noexcept { return group_; }
  void SetGroup(std::string group) { group_ = std::move(group); }

  std::optional<bool> CheckedState() const override { return value_; }
  std::shared_ptr<UIKit::UITableViewCell> GetCell(DialogViewController& dialog, UIKit::UITableView& tableView) override;
  // Flips the value and the visible cell's checkmark, then the string
  // row's selection (tap action, deselect).
  void Selected(DialogViewController& dialog, UIKit::UITableView& tableView, UIKit::NSIndexPath path) override;

 private:
  std::string group_;
  bool value_ = false;
};

}  // namespace TableDialog
