#pragma once
// Fills a table view from a list of described records (see
// Foundation/TypeDescription.h), reading texts by property name.
//
// Without a children member there is one section whose rows are the items;
// with one, every item is a section whose rows are the values of its
// children member, titled by its header and footer members. A row's cell
// shows the record's text member in its text label and its detail member in
// its detail label (only styles with a detail label show one); a member the
// record does not have gives the empty text. Cells are reused by the reuse
// key (Cell), made in CellStyle and given CellAccessory and a plain
// background view of their own frame.
//
// A section beyond the items is std::out_of_range. Main thread only (the
// table asks on it).

#include <string>
#include <vector>

#include "Platform/Foundation/TypeDescription.h"
#include "Platform/UIKit/UITableViewCell.h"
#include "Platform/UIKit/UITableViewDataSource.h"

namespace QuorvelsLib {

class TableViewDataSource : public UIKit::UITableViewDataSource {
 public:
  static constexpr std::string_view DefaultReuseKey = "Cell";

  explicit TableViewDataSource(std::vector<Foundation::AnyValue> items);
  TableViewDataSource(std::vector<Foundation::AnyValue> items, std::string textMember);
  // The items for a sequence of records: a copy of each in an AnyValue.
  template <class Record>
  static std::vector<Foundation::AnyValue> ItemsOf(const std::vector<Record>& records) {
    std::vector<Foundation::AnyValue> items;
    items.reserve(records.size());
    for (const Record& record : records) items.push_back(Foundation::AnyValue::Of(record));
    return items;
  }

  const std::vector<Foundation::AnyValue>& Items() const noexcept { return items_; }
  void SetItems(std::vector<Foundation::AnyValue> items) { items_ = std::move(items); }
  const std::string& TextMember() const noexcept { return textMember_; }
  void SetTextMember(std::string name) { textMember_ = std::move(name); }
  const std::string& DetailMember() const noexcept { return detailMember_; }
  void SetDetailMember(std::string name) { detailMember_ = std::move(name); }
  const std::string& ChildrenMember() const noexcept { return childrenMember_; }
  void SetChildrenMember(std::string name) { childrenMember_ = std::move(name); }
  const std::string& HeaderMember() const noexcept { return headerMember_; }
  void SetHeaderMember(std::string name) { headerMember_ = std::move(name); }
  const std::string& FooterMember() const noexcept { return footerMember_; }
  void SetFooterMember(std::string name) { footerMember_ = std::move(name); }
  const std::string& Cell() const noexcept { return cell_; }
  void SetCell(std::string reuseKey) { cell_ = std::move(reuseKey); }
  UIKit::UITableViewCellAccessoryType CellAccessory() const noexcept { return cellAccessory_; }
  void SetCellAccessory(UIKit::UITableViewCellAccessoryType accessory) noexcept { cellAccessory_ = accessory; }
  UIKit::UITableViewCellStyle CellStyle() const noexcept { return cellStyle_; }
  void SetCellStyle(UIKit::UITableViewCellStyle style) noexcept { cellStyle_ = style; }

  int NumberOfSections(UIKit::UITableView& tableView) override;
  int NumberOfRowsInSection(UIKit::UITableView& tableView, int section) override;
  std::optional<std::string> TitleForHeaderInSection(UIKit::UITableView& tableView, int section) override;
  std::optional<std::string> TitleForFooterInSection(UIKit::UITableView& tableView, int section) override;
  std::shared_ptr<UIKit::UITableViewCell> CellForRowAtIndexPath(UIKit::UITableView& tableView,
                                                                UIKit::NSIndexPath indexPath) override;

 private:
  bool Sectioned() const noexcept { return !childrenMember_.empty(); }
  // The item a section stands for (sectioned only).
  const Foundation::AnyValue& SectionItem(int section) const;
  std::vector<Foundation::AnyValue> RowsOf(int section) const;

  std::vector<Foundation::AnyValue> items_;
  std::string textMember_;
  std::string detailMember_;
  std::string childrenMember_;
  std::string headerMember_;
  std::string footerMember_;
  std::string cell_{DefaultReuseKey};
  UIKit::UITableViewCellAccessoryType cellAccessory_ = UIKit::UITableViewCellAccessoryType::None;
  UIKit::UITableViewCellStyle cellStyle_ = UIKit::UITableViewCellStyle::Default;
};

}  // namespace QuorvelsLib
