#pragma once
// A section of a dialog table: a header (the caption as title, or a view),
// a footer (text or view) and an ordered list of rows, which it owns.
//
// Changes reach the table at once while the section is shown: in its root's
// current section list (RootElement::Sections; a search swaps that list),
// the root has a table, and the section is not collapsed. Otherwise only the
// list changes and the table shows it at its next reload. Add inserts the
// row (animation None); Insert reloads the whole table with animation None
// and inserts rows with any other; RemoveRange deletes them; Clear disposes
// the rows and reloads. A collapsed section reports no rows but keeps them;
// collapsing deletes its rows from the table (Middle), expanding inserts
// them (Top), in the table and at the position recorded when that table
// last asked for the section's header (TableView, SectionIndex). Removed rows lose their parent unless the section still holds
// them at another position. Null rows, out-of-range positions and zero
// counts are ignored. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Platform/UIKit/UIGeometry.h"
#include "Platform/UIKit/UITableView.h"
#include "TableDialog/Element.h"

namespace TableDialog {

class Section : public Element {
 public:
  // What the header or footer slot holds: nothing, a text or a view.
  using Decoration = std::variant<std::monostate, std::string, std::shared_ptr<UIKit::UIView>>;
  using ElementList = std::vector<std::shared_ptr<Element>>;

  Section() = default;
  explicit Section(std::optional<std::string> caption) : Element(std::move(caption)) {}
  Section(std::optional<std::string> caption, std::string footer);
  explicit Section(std::shared_ptr<UIKit::UIView> headerView);
  Section(std::shared_ptr<UIKit::UIView> headerView, std::shared_ptr<UIKit::UIView> footerView);

  void Add(std::shared_ptr<Element> element);
  // Answers how many were added.
  int AddAll(const ElementList& elements);
  // Wraps the view in an opaque UIViewElement without caption.
  void AddView(std::shared_ptr<UIKit::UIView> view);
  void AddViews(const std::vector<std::shared_ptr<UIKit::UIView>>& views);
  // Inserts at index, index+1, ...; answers how many were inserted (null
  // rows are skipped). An index outside 0...Count is ignored.
  int Insert(int index, UIKit::UITableViewRowAnimation animation, const ElementList& elements);
  int Insert(int index, const ElementList& elements) { return Insert(index, UIKit::UITableViewRowAnimation::None, elements); }
  // Removes the last position that holds `element` (animation Fade).
  void Remove(const std::shared_ptr<Element>& element);
  void Remove(int index);
  // A count running past the end stops at the end.
  void RemoveRange(int start, int count, UIKit::UITableViewRowAnimation animation = UIKit::UITableViewRowAnimation::Fade);
  // Disposes every row.
  void Clear();

  int Count() const noexcept { return static_cast<int>(elements_.size()); }
  const std::shared_ptr<Element>& operator[](int index) const { return elements_.at(static_cast<std::size_t>(index)); }
  const ElementList& Elements() const noexcept { return elements_; }
  ElementList::const_iterator begin() const noexcept { return elements_.begin(); }
  ElementList::const_iterator end() const noexcept { return elements_.end(); }

  bool Collapsed() const noexcept { return collapsed_; }
  void SetCollapsed(bool collapsed);
  // The caption's first character unless set; empty without a caption.
  std::string IndexTitle() const;
  void SetIndexTitle(std::string title) { indexTitle_ = std::move(title); }

  const Decoration& Header() const noexcept { return header_; }
  void SetHeader(Decoration header) { header_ = std::move(header); }
  // Null when the header holds a text or nothing.
  std::shared_ptr<UIKit::UIView> HeaderView() const;
  void SetHeaderView(std::shared_ptr<UIKit::UIView> view) { header_ = std::move(view); }
  const Decoration& Footer() const noexcept { return footer_; }
  void SetFooter(Decoration footer) { footer_ = std::move(footer); }
  std::shared_ptr<UIKit::UIView> FooterView() const;
  void SetFooterView(std::shared_ptr<UIKit::UIView> view) { footer_ = std::move(view); }
  // The footer's text, when it holds one.
  std::optional<std::string> FooterText() const;

  // Where the table last asked for this section's header (recorded by the
  // dialog's source; the table also by GetCell). Read only by SetCollapsed
  // and the dialog's section-index lookup.
  std::shared_ptr<UIKit::UITableView> TableView() const noexcept { return tableView_.lock(); }
  int SectionIndex() const noexcept { return sectionIndex_; }
  void RecordTableView(const std::shared_ptr<UIKit::UITableView>& tableView, int sectionIndex);

  // Written by entry rows so that their fields line up; never read here.
  UIKit::CGSize EntryAlignment() const noexcept { return entryAlignment_; }
  void SetEntryAlignment(UIKit::CGSize size) noexcept { entryAlignment_ = size; }

  // Makes this section the parent of every row it holds again (a search
  // lends the rows to filtered copies meanwhile).
  void ReclaimElements();

  // A section is not a row: records the table and answers a placeholder cell.
  std::shared_ptr<UIKit::UITableViewCell> GetCell(DialogViewController& dialog, UIKit::UITableView& tableView) override;
  // Leaves the root, disposes the rows and drops the list.
  void Dispose() override;

 private:
  struct Shown {
    std::shared_ptr<UIKit::UITableView> table;
    int section;
  };
  // The table and this section's position in it, while the rows show.
  std::optional<Shown> ShownIn() const;
  void Adopt(const std::shared_ptr<Element>& element);
  void Release(const std::shared_ptr<Element>& element);

  ElementList elements_;
  Decoration header_;
  Decoration footer_;
  mutable std::optional<std::string> indexTitle_;
  std::weak_ptr<UIKit::UITableView> tableView_;
  int sectionIndex_ = 0;
  UIKit::CGSize entryAlignment_;
  bool collapsed_ = false;
};

}  // namespace TableDialog
