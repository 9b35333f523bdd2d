#pragma once
// An on/off row with a switch as its accessory. The switch is made with the
// first cell and kept for the element's life; flipping it stores its state
// as the row's value (raising ValueChanged). Main thread only.

#include <memory>

#include "Platform/UIKit/UISwitch.h"
#include "TableDialog/BoolElement.h"

namespace TableDialog {

class SwitchElement : public BoolElement {
 public:
  static constexpr std::string_view kCellKey = "TableDialog.SwitchElement";

  using BoolElement::BoolElement;

  // Null until the first cell.
  const std::shared_ptr<UIKit::UISwitch>& Switch() const noexcept { return switch_; }

  std::shared_ptr<UIKit::UITableViewCell> GetCell(DialogViewController& dialog, UIKit::UITableView& tableView) override;
  // Takes the switch out of its cell and drops it.
  void Dispose() override;

 private:
  std::shared_ptr<UIKit::UISwitch> switch_;
};

}  // namespace TableDialog
