#pragma once
// A string row that is one choice of its root's radio group: the checkmark
// shows on the choice whose number (given by RootElement::Prepare) is the
// group's selection. Picking another choice moves the checkmark and the
// selection; then the dialog goes back when it was pushed, so picking closes
// the choice list. Main thread only.

#include <functional>
#include <optional>
#include <string>

#include "TableDialog/StringElement.h"

namespace TableDialog {

class RadioElement : public StringElement {
 public:
  static constexpr std::string_view kNotInRadioRoot =
      "A radio row must be in a section of a root whose group is a radio group";

  explicit RadioElement(std::optional<std::string> caption) : StringElement(std::move(caption)) {}
  RadioElement(std::optional<std::string> caption, std::string group)
      : StringElement(std::move(caption)), group_(std::move(group)) {}
  RadioElement(std::optional<std::string> caption, std::optional<std::string> value)
      : StringElement(std::move(caption), std::move(value)) {}
  RadioElement(std::optional<std::string> caption, std::function<void()> tapped)
      : StringElement(std::move(caption), std::move(tapped)) {}
  RadioElement(std::optional<std::string> caption, std::optional<std::string> value, std::function<void()> tapped)
      : StringElement(std::move(caption), std::move(value), std::move(tapped)) {}

  const std::string& Group() const noexcept { return group_; }
  void SetGroup(std::string group) { group_ = std::move(group); }
  // The number Prepare gave this choice; -1 before.
  int RadioIdx() const noexcept { return RadioNumber().value_or(-1); }

  bool IsRadioChoice() const noexcept override { return true; }
  // Throws std::logic_error (kNotInRadioRoot) outside a radio root.
  std::shared_ptr<UIKit::UITableViewCell> GetCell(DialogViewController& dialog, UIKit::UITableView& tableView) override;
  void Selected(DialogViewController& dialog, UIKit::UITableView& tableView, UIKit::NSIndexPath path) override;

 private:
  std::string group_;
};

}  // namespace TableDialog
