#pragma once
// One row of a dialog table, and the base of every node of the element tree
// (Section and RootElement derive from it).
//
// Tree: a RootElement owns its Sections and a Section its rows, by
// std::shared_ptr; Parent is a weak back-pointer (the section of a row, the
// root of a section), cleared when the node is removed. Elements are made
// with std::make_shared. A node that is not in a shown tree answers null to
// GetRootElement, GetContainerTableView, IndexPath and GetActiveCell, and
// ReloadRow does nothing. Index paths are worked out afresh from the tree on
// every call.
//
// Choice lists: the radio, check-box and boolean rows answer the hooks
// IsRadioChoice, RadioValueKey and CheckedState; RootElement::Prepare gives
// every radio choice its number (RadioNumber), which RootElement::PathForRadio
// reads; the root's summary cell counts the choices in the same order itself,
// so it is right before any Prepare. Other rows keep the defaults.
//
// Lifetime: Dispose releases what a row holds (views, children); it is
// idempotent, and the tree calls it on Clear and on disposing a root.
// Removing a row does not dispose it. Main thread only: nothing here locks.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/UIKit/NSIndexPath.h"
#include "Platform/UIKit/UITableViewCell.h"

namespace UIKit {
class UITableView;
}

namespace TableDialog {

class DialogViewController;
class RootElement;
class Section;

class Element : public std::enable_shared_from_this<Element> {
 public:
  static constexpr std::string_view kCellKey = "TableDialog.Element";

  explicit Element(std::optional<std::string> caption = std::nullopt);
  // Detail is a second text for the kinds that show one.
  Element(std::optional<std::string> caption, std::string detail);
  virtual ~Element();
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  // The owning section of a row, the root of a section; null while detached.
  std::shared_ptr<Element> Parent() const noexcept { return parent_.lock(); }
  const std::optional<std::string>& Caption() const noexcept { return caption_; }
  void SetCaption(std::optional<std::string> caption) { caption_ = std::move(caption); }
  const std::string& Detail() const noexcept { return detail_; }
  // Written by the dialog's source just before it asks for the row's cell.
  int RowIndex() const noexcept { return rowIndex_; }
  void SetRowIndex(int row) noexcept { rowIndex_ = row; }

  // Releases what the element holds. Idempotent; overrides call the base.
  virtual void Dispose() {}
  // Whether a search for `text` keeps this row: the caption contains it,
  // ignoring case (see TextMatch.h); false without a caption.
  virtual bool Matches(std::string_view text) const;
  virtual void AccessoryTapped(DialogViewController&, UIKit::UITableView&, UIKit::NSIndexPath) {}
  virtual void Deselected(DialogViewController&, UIKit::UITableView&, UIKit::NSIndexPath) {}
  virtual void Selected(DialogViewController&, UIKit::UITableView&, UIKit::NSIndexPath) {}
  // What a root shows of this row in its own cell.
  virtual std::string Summary() const { return {}; }
  // A new Default cell with kCellKey (the base does not dequeue).
  virtual std::shared_ptr<UIKit::UITableViewCell> GetCell(DialogViewController& dialog, UIKit::UITableView& tableView);

  // Choice-list hooks. A radio choice takes a number from Prepare.
  virtual bool IsRadioChoice() const noexcept { return false; }
  // The number Prepare gave this radio choice; null for other rows and
  // before the first Prepare.
  std::optional<int> RadioNumber() const noexcept { return radioNumber_; }
  // For choices picked by key (RadioGroup::Text) rather than by number.
  virtual std::optional<std::string> RadioValueKey() const { return std::nullopt; }
  // For check boxes and switches: whether the row is on; null for others.
  virtual std::optional<bool> CheckedState() const { return std::nullopt; }

  // The root of this row's section, when the section is in one.
  std::shared_ptr<RootElement> GetRootElement() const;
  std::shared_ptr<UIKit::UITableView> GetContainerTableView() const;
  // This row's position among the root's current sections; null when it is
  // not in a section of a root.
  std::optional<UIKit::NSIndexPath> IndexPath() const;
  // The cell showing this row, when there is a table and the row is in view.
  std::shared_ptr<UIKit::UITableViewCell> GetActiveCell() const;
  // Reloads this row in its table (animation None), when there is one.
  void ReloadRow() const;
  // Removes the content-view subview with `tag`, when there is one.
  static void RemoveTag(UIKit::UITableViewCell& cell, int tag);

 private:
  friend class Section;
  friend class RootElement;

  std::weak_ptr<Element> parent_;
  std::optional<std::string> caption_;
  std::string detail_;
  int rowIndex_ = 0;
  std::optional<int> radioNumber_;
};

}  // namespace TableDialog
