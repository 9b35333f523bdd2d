/*
 * Builds the switch row. The first GetCell makes the switch, tags it 1 and wires its value-changed
 * event to SetValue through a weak reference; later calls only resync it with Value(). Each call
 * takes a cell from the shared pool and hangs this row's switch on it as the accessory. Dispose
 * detaches and releases the switch before the base disposal.
 */
#include "TableDialog/SwitchElement.h"

#include "Platform/UIKit/UITableView.h"

namespace TableDialog {

std::shared_ptr<UIKit::UITableViewCell> SwitchElement::GetCell(DialogViewController&, UIKit::UITableView& tableView) {
  if (!switch_) {
    switch_ = UIKit::MakeView<UIKit::UISwitch>();
    switch_->SetBackgroundColor(UIKit::UIColor::ClearColor());
    switch_->SetTag(1);
    switch_->SetOn(Value());
    // The switch lives as long as the element, so it holds it weakly.
    std::weak_ptr<SwitchElement> self = std::static_pointer_cast<SwitchElement>(shared_from_this());
    switch_->AddTarget(UIKit::UIControlEventValueChanged, [self](UIKit::UIControl& sender) {
      if (auto element = self.lock()) element->SetValue(static_cast<UIKit::UISwitch&>(sender).On());
    });
  } else {
    switch_->SetOn(Value());
  }
  auto cell = tableView.DequeueReusableCellWithIdentifier(kCellKey);
  if (cell) {
    // A reused cell may still hold another row's switch, so removing the tag-1 view clears it
    // before this row's switch goes in.
    RemoveTag(*cell, 1);
  } else {
    cell = UIKit::MakeView<UIKit::UITableViewCell>(UIKit::UITableViewCellStyle::Subtitle, std::string(kCellKey));
    cell->SetSelectionStyle(UIKit::UITableViewCellSelectionStyle::None);
  }
  cell->TextLabel()->SetText(Caption().value_or(std::string()));
  cell->SetAccessoryView(switch_);
  return cell;
}

void SwitchElement::Dispose() {
  if (switch_) {
    switch_->RemoveFromSuperview();
    switch_.reset();
  }
  BoolElement::Dispose();
}

}  // namespace TableDialog
