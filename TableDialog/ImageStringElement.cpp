#include "TableDialog/ImageStringElement.h"

#include "Platform/UIKit/UITableView.h"

namespace TableDialog {

std::shared_ptr<UIKit::UITableViewCell> ImageStringElement::GetCell(DialogViewController&,
                                                                    UIKit::UITableView& tableView) {
  // One key per cell style, so a row with a value never gets a cell without
  // a detail label.
  const std::string_view key = Value() ? kValueCellKey : kCellKey;
  auto cell = tableView.DequeueReusableCellWithIdentifier(key);
  if (!cell) {
    cell = UIKit::MakeView<UIKit::UITableViewCell>(
        Value() ? UIKit::UITableViewCellStyle::Subtitle : UIKit::UITableViewCellStyle::Default, std::string(key));
    cell->SetSelectionStyle(UIKit::UITableViewCellSelectionStyle::Blue);
  }
  cell->SetAccessoryType(accessory_);
  cell->TextLabel()->SetText(Caption().value_or(std::string()));
  cell->TextLabel()->SetTextAlignment(Alignment());
  cell->ImageView()->SetImage(image_);
  if (const auto& detail = cell->DetailTextLabel()) detail->SetText(Value().value_or(std::string()));
  return cell;
}

}  // namespace TableDialog
