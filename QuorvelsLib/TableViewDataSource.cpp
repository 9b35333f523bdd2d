/*
 * Answers the table view's data-source calls from items_. It works as a flat list or in sections,
 * depending on whether a children member is set. Row counts and cells both go through RowsOf. In
 * the flat case RowsOf returns all of items_ as section 0; in the sectioned case it reads the
 * section item's children member.
 */
#include "QuorvelsLib/TableViewDataSource.h"

#include <stdexcept>
#include <utility>

#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"
#include "QuorvelsLib/Util.h"

namespace QuorvelsLib {

TableViewDataSource::TableViewDataSource(std::vector<Foundation::AnyValue> items) : items_(std::move(items)) {}

TableViewDataSource::TableViewDataSource(std::vector<Foundation::AnyValue> items, std::string textMember)
    : items_(std::move(items)), textMember_(std::move(textMember)) {}

const Foundation::AnyValue& TableViewDataSource::SectionItem(int section) const {
  // Checked at both ends because the section is signed: both -1 and items_.size() throw.
  if (section < 0 || static_cast<std::size_t>(section) >= items_.size()) throw std::out_of_range("section");
  return items_[static_cast<std::size_t>(section)];
}

std::vector<Foundation::AnyValue> TableViewDataSource::RowsOf(int section) const {
  // In the flat case the section number is ignored and every item comes back.
  if (!Sectioned()) return items_;
  return Util::GetPropertyValues(SectionItem(section), childrenMember_);
}

int TableViewDataSource::NumberOfSections(UIKit::UITableView&) {
  // A flat source reports one section even with no items; that section then has zero rows.
  return Sectioned() ? static_cast<int>(items_.size()) : 1;
}

int TableViewDataSource::NumberOfRowsInSection(UIKit::UITableView&, int section) {
  return static_cast<int>(RowsOf(section).size());
}

std::optional<std::string> TableViewDataSource::TitleForHeaderInSection(UIKit::UITableView&, int section) {
  if (!Sectioned()) return std::nullopt;
  return Util::GetPropertyText(SectionItem(section), headerMember_);
}

std::optional<std::string> TableViewDataSource::TitleForFooterInSection(UIKit::UITableView&, int section) {
  if (!Sectioned()) return std::nullopt;
  return Util::GetPropertyText(SectionItem(section), footerMember_);
}

std::shared_ptr<UIKit::UITableViewCell> TableViewDataSource::CellForRowAtIndexPath(UIKit::UITableView& tableView,
                                                                                   UIKit::NSIndexPath indexPath) {
  // A dequeued cell keeps the style it was made with. Only a newly made cell gets cellStyle_.
  auto cell = tableView.DequeueReusableCellWithIdentifier(cell_);
  if (!cell) cell = UIKit::MakeView<UIKit::UITableViewCell>(cellStyle_, cell_);
  // The row list is rebuilt for each cell, and at() throws for a row past its end.
  const std::vector<Foundation::AnyValue> rows = RowsOf(indexPath.Section);
  const Foundation::AnyValue& record = rows.at(static_cast<std::size_t>(indexPath.Row));
  if (cell->TextLabel()) cell->TextLabel()->SetText(Util::GetPropertyText(record, textMember_));
  if (cell->DetailTextLabel()) cell->DetailTextLabel()->SetText(Util::GetPropertyText(record, detailMember_));
  cell->SetBackgroundView(UIKit::MakeView<UIKit::UIView>(cell->Frame()));
  cell->SetAccessoryType(cellAccessory_);
  return cell;
}

}  // namespace QuorvelsLib
