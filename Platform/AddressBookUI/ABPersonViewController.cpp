/*
 * Builds a person's value rows once, when the view loads, and serves them through a Source that
 * holds the row list and a reference back to the controller. Rows() walks the displayed properties
 * in order. A multi-valued property gives one row per entry, and any other property gives one row
 * when its text is not empty. A tap forwards the controller's current person with the row's
 * property and identifier.
 */
#include "Platform/AddressBookUI/ABPersonViewController.h"

#include "Platform/AddressBookUI/ABTexts.h"
#include "Platform/UIKit/UITableView.h"

namespace AddressBookUI {

using AddressBook::ABPersonProperty;

class ABPersonViewController::Source : public UIKit::UITableViewSource {
 public:
  // The rows are copied here, so later changes to the person or properties do not show until a new
  // Source is made.
  explicit Source(ABPersonViewController& owner) : owner_(owner), rows_(owner.Rows()) {}

  int NumberOfRowsInSection(UIKit::UITableView&, int) override { return static_cast<int>(rows_.size()); }
  std::shared_ptr<UIKit::UITableViewCell> CellForRowAtIndexPath(UIKit::UITableView& table,
                                                                UIKit::NSIndexPath path) override {
    static constexpr std::string_view kKey = "ABPersonValue";
    auto cell = table.DequeueReusableCellWithIdentifier(kKey);
    if (!cell) cell = UIKit::MakeView<UIKit::UITableViewCell>(UIKit::UITableViewCellStyle::Value2, std::string(kKey));
    const Row& row = rows_.at(path.Row);
    cell->TextLabel()->SetText(row.Caption);
    cell->DetailTextLabel()->SetText(row.Value);
    return cell;
  }
  void DidSelectRowAtIndexPath(UIKit::UITableView& table, UIKit::NSIndexPath path) override {
    table.DeselectRowAtIndexPath(path, true);
    const Row& row = rows_.at(path.Row);
    if (owner_.performDefaultAction_) owner_.performDefaultAction_(owner_.person_, row.Property, row.Identifier);
  }

 private:
  // The controller owns the source and outlives it.
  ABPersonViewController& owner_;
  std::vector<Row> rows_;
};

ABPersonViewController::ABPersonViewController() : UITableViewController(UIKit::UITableViewStyle::Grouped) {
  SetTitle(std::string(ABTexts::kPersonTitle));
}

std::vector<ABPersonViewController::Row> ABPersonViewController::Rows() const {
  std::vector<Row> rows;
  if (!person_) return rows;
  for (const ABPersonProperty property : properties_) {
    if (const auto* values = person_->MultiValue(property)) {
      for (const auto& entry : values->Entries()) {
        // An unlabelled entry takes the property's caption: two phones, one labelled home and one
        // without, give the rows home and phone.
        rows.push_back({property, entry.Identifier,
                        entry.Label.empty() ? std::string(ABTexts::PropertyCaption(property)) : entry.Label,
                        entry.Value});
      }
    } else if (std::string text = person_->Text(property); !text.empty()) {
      rows.push_back({property, AddressBook::kABMultiValueInvalidIdentifier,
                      std::string(ABTexts::PropertyCaption(property)), std::move(text)});
    }
  }
  return rows;
}

void ABPersonViewController::ViewDidLoad() {
  UITableViewController::ViewDidLoad();
  // The controller keeps the source in source_, and each load replaces it with one holding fresh
  // rows.
  source_ = std::make_shared<Source>(*this);
  TableView()->SetSource(source_);
}

}  // namespace AddressBookUI
