#pragma once
// The root of a dialog's element tree: an ordered list of sections (owned),
// the table that shows them, and what its own cell shows when it is a row of
// another tree (a summary, a radio choice or a count of checked rows).
// Selecting that row opens a nested dialog for this root.
//
// Table: set by the showing DialogViewController (a weak reference, so a
// table that goes away leaves null); while null, changes reach no table.
// With a table, Add inserts the section (animation None), Insert inserts the
// range between BeginUpdates and EndUpdates, RemoveAt deletes it, Clear
// disposes every section and reloads. A search replaces the section list
// with filtered copies (SetSections) and puts the saved list back after.
// Removed sections lose their parent (their rows then answer null to every
// tree question); removal does not dispose. Null sections and out-of-range
// positions are ignored. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UIViewController.h"
#include "TableDialog/Element.h"
#include "TableDialog/Group.h"
#include "TableDialog/Section.h"

namespace TableDialog {

class RadioGroup;

class RootElement : public Element {
 public:
  // One key per cell style, so a root with a summary never gets a reused
  // cell that has no detail label.
  static constexpr std::string_view kCellKey = "TableDialog.RootElement";
  static constexpr std::string_view kSummaryCellKey = "TableDialog.RootElement.Summary";
  using SectionList = std::vector<std::shared_ptr<Section>>;
  using ViewControllerFactory = std::function<std::shared_ptr<UIKit::UIViewController>(RootElement&)>;

  // No summary (SummarySection -1).
  explicit RootElement(std::optional<std::string> caption);
  RootElement(std::optional<std::string> caption, ViewControllerFactory factory);
  RootElement(std::optional<std::string> caption, int summarySection, int summaryElement);
  // Summary section 0, so the root's cell has a detail text.
  RootElement(std::optional<std::string> caption, std::shared_ptr<TableDialog::Group> group);

  const std::shared_ptr<TableDialog::Group>& Group() const noexcept { return group_; }
  void SetGroup(std::shared_ptr<TableDialog::Group> group) { group_ = std::move(group); }
  const ViewControllerFactory& ControllerFactory() const noexcept { return factory_; }
  void SetControllerFactory(ViewControllerFactory factory) { factory_ = std::move(factory); }
  std::shared_ptr<UIKit::UITableView> TableView() const noexcept { return tableView_.lock(); }
  void SetTableView(const std::shared_ptr<UIKit::UITableView>& tableView) { tableView_ = tableView; }

  const SectionList& Sections() const noexcept { return sections_; }
  // Replaces the list without telling the table (the caller reloads); every
  // section in it gets this root as parent.
  void SetSections(SectionList sections);

  int SummarySection() const noexcept { return summarySection_; }
  void SetSummarySection(int section) noexcept { summarySection_ = section; }
  int SummaryElement() const noexcept { return summaryElement_; }
  void SetSummaryElement(int element) noexcept { summaryElement_ = element; }
  // Some row has its own height (IElementSizing) / colours its cell
  // (IColorizeBackground); found by Prepare, never set back.
  bool UnevenRows() const noexcept { return unevenRows_; }
  void SetUnevenRows(bool uneven) noexcept { unevenRows_ = uneven; }
  bool NeedColorUpdate() const noexcept { return needColorUpdate_; }
  void SetNeedColorUpdate(bool need) noexcept { needColorUpdate_ = need; }

  void Add(std::shared_ptr<Section> section);
  void AddAll(const SectionList& sections);
  // An index outside 0...Count is ignored.
  void Insert(int index, UIKit::UITableViewRowAnimation animation, const SectionList& sections);
  void Insert(int index, std::shared_ptr<Section> section);
  void RemoveAt(int index, UIKit::UITableViewRowAnimation animation = UIKit::UITableViewRowAnimation::Fade);
  void Remove(const std::shared_ptr<Section>& section,
              UIKit::UITableViewRowAnimation animation = UIKit::UITableViewRowAnimation::Fade);
  // Disposes every section.
  void Clear();

  int Count() const noexcept { return static_cast<int>(sections_.size()); }
  const std::shared_ptr<Section>& operator[](int index) const { return sections_.at(static_cast<std::size_t>(index)); }
  // The position in the current list, or -1.
  int IndexOf(const Section* section) const noexcept;
  int IndexOf(const std::shared_ptr<Section>& section) const noexcept { return IndexOf(section.get()); }
  SectionList::const_iterator begin() const noexcept { return sections_.begin(); }
  SectionList::const_iterator end() const noexcept { return sections_.end(); }

  // Numbers the radio choices 0, 1, ... across all sections and finds the
  // row kinds (UnevenRows, NeedColorUpdate). Run before showing or reloading.
  void Prepare();
  // The radio group's selection and value key; -1 and the empty text
  // without a radio group, whose setters then do nothing.
  int RadioSelected() const noexcept;
  void SetRadioSelected(int selected);
  std::string RadioText() const;
  void SetRadioText(std::string text);
  // Where the radio choice with this number (from Prepare) stands now; null
  // without a radio group or such a choice.
  std::optional<UIKit::NSIndexPath> PathForRadio(int choice) const;

  // Throw std::invalid_argument for null and for a section (a row) that is
  // not in this root. Nothing happens without a table or when the section
  // (row) is not shown.
  void Reload(const std::shared_ptr<Section>& section, UIKit::UITableViewRowAnimation animation);
  void Reload(const std::shared_ptr<Element>& element, UIKit::UITableViewRowAnimation animation);

  // The controller that Selected opens: the factory's, else a pushing,
  // autorotating DialogViewController of this root.
  virtual std::shared_ptr<UIKit::UIViewController> MakeViewController();
  // A hook for subclasses, run on the new controller before it is shown.
  virtual void PrepareDialogViewController(UIKit::UIViewController&) {}

  void Selected(DialogViewController& dialog, UIKit::UITableView& tableView, UIKit::NSIndexPath path) override;
  std::shared_ptr<UIKit::UITableViewCell> GetCell(DialogViewController& dialog, UIKit::UITableView& tableView) override;
  // Forgets the table, disposes every section and drops the list.
  void Dispose() override;

 private:
  RadioGroup* Radio() const noexcept;
  // The detail text of this root's cell.
  std::optional<std::string> CellSummary() const;
  void Release(const std::shared_ptr<Section>& section);

  std::shared_ptr<TableDialog::Group> group_;
  ViewControllerFactory factory_;
  std::weak_ptr<UIKit::UITableView> tableView_;
  SectionList sections_;
  int summarySection_ = -1;
  int summaryElement_ = 0;
  bool unevenRows_ = false;
  bool needColorUpdate_ = false;
};

}  // namespace TableDialog
