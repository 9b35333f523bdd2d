#pragma once
// A row that files plain cells under another row kind's reuse key, each
// with a label under tag 1, so that a later row of that kind dequeues a
// cell it did not make (scroll the foreign rows out of view first).

#include <memory>
#include <string>

#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"
#include "TableDialog/StringElement.h"

namespace TableDialog {

class ForeignCellElement : public StringElement {
 public:
  ForeignCellElement(std::string caption, std::string key) : StringElement(std::move(caption)), key_(std::move(key)) {}

  std::shared_ptr<UIKit::UITableViewCell> GetCell(DialogViewController&, UIKit::UITableView& tableView) override {
    auto cell = tableView.DequeueReusableCellWithIdentifier(key_);
    if (!cell) {
      cell = UIKit::MakeView<UIKit::UITableViewCell>(UIKit::UITableViewCellStyle::Default, key_);
      auto label = UIKit::MakeView<UIKit::UILabel>();
      label->SetTag(1);
      cell->ContentView()->AddSubview(label);
    }
    cell->TextLabel()->SetText(Caption().value_or(""));
    return cell;
  }

 private:
  std::string key_;
};

}  // namespace TableDialog
