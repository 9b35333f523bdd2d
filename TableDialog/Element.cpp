/*
 * Implements the tree-aware behavior of a row. The row's parent, cast to Section, and that
 * section's parent, cast to RootElement, lead to the table. Index paths are found by searching
 * both levels. The cell and reload helpers act only when the row is attached and a table exists.
 * Matching and the default cell are the fallbacks that derived rows override.
 */
#include "TableDialog/Element.h"

#include <algorithm>

#include "Platform/Foundation/Contracts.h"
#include "Platform/UIKit/UITableView.h"
#include "TableDialog/RootElement.h"
#include "TableDialog/Section.h"
#include "TableDialog/TextMatch.h"

namespace TableDialog {

Element::Element(std::optional<std::string> caption) : caption_(std::move(caption)) {}

Element::Element(std::optional<std::string> caption, std::string detail)
    : caption_(std::move(caption)), detail_(std::move(detail)) {}

Element::~Element() = default;

bool Element::Matches(std::string_view text) const {
  // A row without a caption never matches. Otherwise the search text must appear in the caption,
  // with case ignored.
  return caption_ && ContainsIgnoringCase(*caption_, text);
}

std::shared_ptr<UIKit::UITableViewCell> Element::GetCell(DialogViewController&, UIKit::UITableView&) {
  // Each call builds a fresh cell; the base class never reuses one.
  return UIKit::MakeView<UIKit::UITableViewCell>(UIKit::UITableViewCellStyle::Default, std::string(kCellKey));
}

std::shared_ptr<RootElement> Element::GetRootElement() const {
  const auto section = std::dynamic_pointer_cast<Section>(Parent());
  if (!section) return nullptr;
  // The section's parent counts only when it is a RootElement, so a section nested elsewhere gives
  // null.
  return std::dynamic_pointer_cast<RootElement>(section->Parent());
}

std::shared_ptr<UIKit::UITableView> Element::GetContainerTableView() const {
  const auto root = GetRootElement();
  return root ? root->TableView() : nullptr;
}

std::optional<UIKit::NSIndexPath> Element::IndexPath() const {
  const auto section = std::dynamic_pointer_cast<Section>(Parent());
  if (!section) return std::nullopt;
  const auto root = std::dynamic_pointer_cast<RootElement>(section->Parent());
  if (!root) return std::nullopt;
  // The section's position and the row's position are both found by linear search, so the cost
  // grows with the number of sections and rows.
  const int sectionIndex = root->IndexOf(section);
  if (sectionIndex < 0) return std::nullopt;
  const auto& rows = section->Elements();
  const auto found = std::find_if(rows.begin(), rows.end(), [this](const auto& row) { return row.get() == this; });
  if (found == rows.end()) return std::nullopt;
  return UIKit::NSIndexPath{sectionIndex, static_cast<int>(found - rows.begin())};
}

std::shared_ptr<UIKit::UITableViewCell> Element::GetActiveCell() const {
  const auto table = GetContainerTableView();
  const auto path = IndexPath();
  if (!table || !path) return nullptr;
  return table->CellForRowAtIndexPath(*path);
}

void Element::ReloadRow() const {
  Foundation::AssertMainThread();
  const auto table = GetContainerTableView();
  const auto path = IndexPath();
  // A collapsed section shows no rows, so there is none to reload.
  const auto section = std::dynamic_pointer_cast<Section>(Parent());
  // A non-null path implies the row has a Section parent, so dereferencing section is sound here.
  if (table && path && !section->Collapsed()) {
    table->ReloadRowsAtIndexPaths({*path}, UIKit::UITableViewRowAnimation::None);
  }
}

void Element::RemoveTag(UIKit::UITableViewCell& cell, int tag) {
  const auto& content = cell.ContentView();
  // Only the first subview carrying the tag is removed.
  for (const auto& view : content->Subviews()) {
    if (view->Tag() == tag) {
      view->RemoveFromSuperview();
      return;
    }
  }
}

}  // namespace TableDialog
