/*
 * Keeps a root element's sections, each with a weak parent link back to the root. When the root
 * has a table, each edit is mirrored on it. Prepare numbers the radio rows and detects sized and
 * coloured rows. The radio and group accessors feed CellSummary and the radio rows. A root row
 * opens a child dialog through its factory or a default DialogViewController.
 */
#include "TableDialog/RootElement.h"

#include <algorithm>
#include <stdexcept>

#include "Platform/Foundation/Contracts.h"
#include "TableDialog/DialogViewController.h"
#include "TableDialog/IColorizeBackground.h"
#include "TableDialog/IElementSizing.h"
#include "TableDialog/RadioGroup.h"

namespace TableDialog {

using UIKit::NSIndexPath;
using UIKit::UITableViewRowAnimation;

namespace {

// For example, (2, 3) gives {2, 3, 4}; a count of 0 or less gives none.
std::vector<int> SectionRange(int start, int count) {
  std::vector<int> sections;
  for (int s = start; s < start + count; ++s) sections.push_back(s);
  return sections;
}

}  // namespace

RootElement::RootElement(std::optional<std::string> caption) : Element(std::move(caption)) {}

RootElement::RootElement(std::optional<std::string> caption, ViewControllerFactory factory)
    : Element(std::move(caption)), factory_(std::move(factory)) {}

RootElement::RootElement(std::optional<std::string> caption, int summarySection, int summaryElement)
    : Element(std::move(caption)), summarySection_(summarySection), summaryElement_(summaryElement) {}

RootElement::RootElement(std::optional<std::string> caption, std::shared_ptr<TableDialog::Group> group)
    : Element(std::move(caption)), group_(std::move(group)), summarySection_(0) {}

// The list is replaced and reparented without any table update.
void RootElement::SetSections(SectionList sections) {
  Foundation::AssertMainThread();
  sections_ = std::move(sections);
  for (const auto& section : sections_) section->parent_ = weak_from_this();
}

void RootElement::Release(const std::shared_ptr<Section>& section) {
  if (section->Parent().get() != this) return;
  // The link is dropped only when the section belongs here and no longer appears in the list, so a
  // section listed twice keeps its parent.
  if (std::find(sections_.begin(), sections_.end(), section) == sections_.end()) section->parent_.reset();
}

void RootElement::Add(std::shared_ptr<Section> section) {
  Foundation::AssertMainThread();
  if (!section) return;
  section->parent_ = weak_from_this();
  sections_.push_back(std::move(section));
  // The section was pushed last, so its table index is Count() - 1.
  if (const auto table = TableView()) table->InsertSections({Count() - 1}, UITableViewRowAnimation::None);
}

void RootElement::AddAll(const SectionList& sections) {
  for (const auto& section : sections) Add(section);
}

void RootElement::Insert(int index, UITableViewRowAnimation animation, const SectionList& sections) {
  Foundation::AssertMainThread();
  // Valid indexes are 0 to Count(), where Count() appends; anything else inserts nothing.
  if (index < 0 || index > Count()) return;
  const auto table = TableView();
  if (table) table->BeginUpdates();
  int inserted = 0;
  // Null entries are skipped without taking a slot. Inserting [A, null, B] at 1 puts A at 1 and B
  // at 2, and the table gets {1, 2}.
  for (const auto& section : sections) {
    if (!section) continue;
    section->parent_ = weak_from_this();
    sections_.insert(sections_.begin() + index + inserted, section);
    ++inserted;
  }
  if (table) {
    if (inserted > 0) table->InsertSections(SectionRange(index, inserted), animation);
    table->EndUpdates();
  }
}

void RootElement::Insert(int index, std::shared_ptr<Section> section) {
  Foundation::AssertMainThread();
  Insert(index, UITableViewRowAnimation::None, SectionList{std::move(section)});
}

void RootElement::RemoveAt(int index, UITableViewRowAnimation animation) {
  Foundation::AssertMainThread();
  if (index < 0 || index >= Count()) return;
  // The pointer is copied before erase, so the section outlives the erase and can be released.
  const auto section = sections_[static_cast<std::size_t>(index)];
  sections_.erase(sections_.begin() + index);
  Release(section);
  if (const auto table = TableView()) table->DeleteSections({index}, animation);
}

void RootElement::Remove(const std::shared_ptr<Section>& section, UITableViewRowAnimation animation) {
  Foundation::AssertMainThread();
  // A section that is not in the list is ignored.
  const int index = IndexOf(section);
  if (index >= 0) RemoveAt(index, animation);
}

void RootElement::Clear() {
  Foundation::AssertMainThread();
  SectionList old;
  // The list is emptied before the old sections are disposed, and the table is reloaded once for
  // all of them.
  old.swap(sections_);
  for (const auto& section : old) section->Dispose();
  if (const auto table = TableView()) table->ReloadData();
}

int RootElement::IndexOf(const Section* section) const noexcept {
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    if (sections_[i].get() == section) return static_cast<int>(i);
  }
  return -1;
}

void RootElement::Prepare() {
  // Choices are numbered from 0 across all sections in order. Sections [radio, text, radio] and
  // [radio] give 0, 1 and 2.
  int choice = 0;
  for (const auto& section : sections_) {
    for (const auto& element : *section) {
      if (element->IsRadioChoice()) element->radioNumber_ = choice++;
      // Both flags are only ever turned on here, never reset.
      if (!unevenRows_ && dynamic_cast<IElementSizing*>(element.get())) unevenRows_ = true;
      if (!needColorUpdate_ && dynamic_cast<IColorizeBackground*>(element.get())) needColorUpdate_ = true;
    }
  }
}

RadioGroup* RootElement::Radio() const noexcept { return dynamic_cast<RadioGroup*>(group_.get()); }

// Without a radio group, the selection reads -1 and the text reads empty, and both setters do
// nothing.
int RootElement::RadioSelected() const noexcept {
  const auto* radio = Radio();
  return radio ? radio->Selected() : -1;
}

void RootElement::SetRadioSelected(int selected) {
  if (auto* radio = Radio()) radio->SetSelected(selected);
}

std::string RootElement::RadioText() const {
  const auto* radio = Radio();
  return radio ? radio->Text() : std::string();
}

void RootElement::SetRadioText(std::string text) {
  if (auto* radio = Radio()) radio->SetText(std::move(text));
}

std::optional<NSIndexPath> RootElement::PathForRadio(int choice) const {
  if (!Radio()) return std::nullopt;
  for (const auto& section : sections_) {
    for (const auto& element : *section) {
      // The first row carrying the number wins.
      if (element->RadioNumber() == choice) return element->IndexPath();
    }
  }
  return std::nullopt;
}

void RootElement::Reload(const std::shared_ptr<Section>& section, UITableViewRowAnimation animation) {
  Foundation::AssertMainThread();
  if (!section) throw std::invalid_argument("RootElement::Reload: no section given");
  // Foreign or null sections throw. A section not found in the list, or a root with no table,
  // reloads nothing.
  if (section->Parent().get() != this) throw std::invalid_argument("RootElement::Reload: the section is not in this root");
  const int index = IndexOf(section);
  const auto table = TableView();
  if (index >= 0 && table) table->ReloadSections({index}, animation);
}

void RootElement::Reload(const std::shared_ptr<Element>& element, UITableViewRowAnimation animation) {
  Foundation::AssertMainThread();
  if (!element) throw std::invalid_argument("RootElement::Reload: no element given");
  if (!element->GetRootElement()) throw std::invalid_argument("RootElement::Reload: the element is not in a root");
  const auto path = element->IndexPath();
  const auto table = TableView();
  const auto section = std::dynamic_pointer_cast<Section>(element->Parent());
  // Rows in a collapsed section are not reloaded.
  if (path && table && !section->Collapsed()) table->ReloadRowsAtIndexPaths({*path}, animation);
}

std::shared_ptr<UIKit::UIViewController> RootElement::MakeViewController() {
  // A factory, when set, replaces the default dialog.
  if (factory_) return factory_(*this);
  auto dialog = std::make_shared<DialogViewController>(std::static_pointer_cast<RootElement>(shared_from_this()), true);
  dialog->SetAutorotate(true);
  return dialog;
}

void RootElement::Selected(DialogViewController& dialog, UIKit::UITableView& tableView, NSIndexPath path) {
  // The row is deselected before the child controller is made, prepared and activated.
  tableView.DeselectRowAtIndexPath(path, false);
  auto controller = MakeViewController();
  PrepareDialogViewController(*controller);
  dialog.ActivateController(std::move(controller));
}

std::optional<std::string> RootElement::CellSummary() const {
  if (const auto* radio = Radio()) {
    // The choices are counted here as Prepare numbers them: a nested root is
    // shown as a row long before (or without ever) being prepared.
    int choice = 0;
    for (const auto& section : sections_) {
      for (const auto& element : *section) {
        // A row whose value key equals the group's text wins, even before the numbered choice.
        // Otherwise, with Selected = 1 and rows [choice A, label, choice B], the label is skipped
        // and B's summary is returned.
        if (element->RadioValueKey() == radio->Text()) return element->Summary();
        if (!element->IsRadioChoice()) continue;
        if (choice++ == radio->Selected()) return element->Summary();
      }
    }
    return std::nullopt;
  }
  if (group_) {
    int checked = 0;
    for (const auto& section : sections_) {
      // Only a checked state that is true counts; unset and false count as nothing.
      for (const auto& element : *section) checked += element->CheckedState() == true ? 1 : 0;
    }
    return std::to_string(checked);
  }
  if (summarySection_ >= 0 && summarySection_ < Count()) {
    const auto& section = *sections_[static_cast<std::size_t>(summarySection_)];
    // Out-of-range summary coordinates give no summary.
    if (summaryElement_ >= 0 && summaryElement_ < section.Count()) return section[summaryElement_]->Summary();
  }
  return std::nullopt;
}

std::shared_ptr<UIKit::UITableViewCell> RootElement::GetCell(DialogViewController&, UIKit::UITableView& tableView) {
  const bool summary = summarySection_ != -1;
  // Summary and plain cells have their own reuse keys, so a cell of one style is never reused for
  // the other.
  const std::string_view key = summary ? kSummaryCellKey : kCellKey;
  auto cell = tableView.DequeueReusableCellWithIdentifier(key);
  if (!cell) {
    cell = UIKit::MakeView<UIKit::UITableViewCell>(
        summary ? UIKit::UITableViewCellStyle::Value1 : UIKit::UITableViewCellStyle::Default, std::string(key));
    cell->SetSelectionStyle(UIKit::UITableViewCellSelectionStyle::Blue);
  }
  cell->TextLabel()->SetText(Caption().value_or(std::string()));
  // The Default style may have no detail label, and then the summary is not shown.
  if (const auto& detail = cell->DetailTextLabel()) detail->SetText(CellSummary().value_or(std::string()));
  cell->SetAccessoryType(UIKit::UITableViewCellAccessoryType::DisclosureIndicator);
  return cell;
}

void RootElement::Dispose() {
  tableView_.reset();
  Clear();
  // The storage is freed after Clear has emptied the list.
  sections_.shrink_to_fit();
  Element::Dispose();
}

}  // namespace TableDialog
