/*
 * Answers the table's questions from the root captured at construction. SectionAt and ElementAt
 * turn positions into nodes, giving null outside the current lists, and every other method builds
 * on them. Row events, including selection, deselection and accessory taps, go back to the
 * controller. Scroll and drag events drive the controller's refresh cycle. Header requests also
 * record the table and the section's position, which index lookups later read.
 */
#include "TableDialog/DialogViewControllerSource.h"

#include <algorithm>

#include "TableDialog/IColorizeBackground.h"

namespace TableDialog {

using UIKit::CGFloat;
using UIKit::NSIndexPath;
using UIKit::UITableView;

DialogViewController::Source::Source(DialogViewController& container)
    : container_(container), root_(container.Root()) {}

Section* DialogViewController::Source::SectionAt(int section) const {
  // A missing root, a negative position, or one at or past Count all give null.
  if (!root_ || section < 0 || section >= root_->Count()) return nullptr;
  return (*root_)[section].get();
}

Element* DialogViewController::Source::ElementAt(NSIndexPath path) const {
  const Section* section = SectionAt(path.Section);
  if (!section || path.Row < 0 || path.Row >= section->Count()) return nullptr;
  return (*section)[path.Row].get();
}

int DialogViewController::Source::NumberOfRowsInSection(UITableView&, int section) {
  const Section* found = SectionAt(section);
  // A collapsed section reports zero rows, though its rows stay in the tree.
  return !found || found->Collapsed() ? 0 : found->Count();
}

int DialogViewController::Source::NumberOfSections(UITableView&) { return root_ ? root_->Count() : 0; }

std::optional<std::string> DialogViewController::Source::TitleForHeaderInSection(UITableView&, int section) {
  const Section* found = SectionAt(section);
  return found ? found->Caption() : std::nullopt;
}

std::optional<std::string> DialogViewController::Source::TitleForFooterInSection(UITableView&, int section) {
  const Section* found = SectionAt(section);
  return found ? found->FooterText() : std::nullopt;
}

std::shared_ptr<UIKit::UITableViewCell> DialogViewController::Source::CellForRowAtIndexPath(UITableView& tableView,
                                                                                           NSIndexPath indexPath) {
  // The table asks only for rows this source reported.
  Element& element = *ElementAt(indexPath);
  // The row index is written before GetCell, so the element's cell code can read it.
  element.SetRowIndex(indexPath.Row);
  return element.GetCell(container_, tableView);
}

void DialogViewController::Source::WillDisplayCell(UITableView& tableView, UIKit::UITableViewCell& cell,
                                                   NSIndexPath indexPath) {
  // Coloring runs only while the root asks for a color update, and only for rows implementing
  // IColorizeBackground.
  if (!root_ || !root_->NeedColorUpdate()) return;
  if (auto* colorize = dynamic_cast<IColorizeBackground*>(ElementAt(indexPath))) {
    colorize->WillDisplay(tableView, cell, indexPath);
  }
}

void DialogViewController::Source::DidSelectRowAtIndexPath(UITableView&, NSIndexPath indexPath) {
  container_.Selected(indexPath);
}

void DialogViewController::Source::DidDeselectRowAtIndexPath(UITableView&, NSIndexPath indexPath) {
  container_.Deselected(indexPath);
}

void DialogViewController::Source::AccessoryButtonTappedForRowWithIndexPath(UITableView&, NSIndexPath indexPath) {
  container_.AccessoryTapped(indexPath);
}

std::shared_ptr<UIKit::UIView> DialogViewController::Source::ViewForHeaderInSection(UITableView& tableView,
                                                                                    int section) {
  Section* found = SectionAt(section);
  if (!found) return nullptr;
  // This records the table and the section's current position. SectionForSectionIndexTitle later
  // returns that recorded position.
  found->RecordTableView(std::static_pointer_cast<UITableView>(tableView.SharedView()), section);
  return found->HeaderView();
}

CGFloat DialogViewController::Source::HeightForHeaderInSection(UITableView&, int section) {
  const Section* found = SectionAt(section);
  const auto view = found ? found->HeaderView() : nullptr;
  // A section with a header view takes that view's frame height; otherwise the table sizes the
  // header itself.
  return view ? view->Frame().Height() : UIKit::UITableViewAutomaticDimension;
}

std::shared_ptr<UIKit::UIView> DialogViewController::Source::ViewForFooterInSection(UITableView&, int section) {
  const Section* found = SectionAt(section);
  return found ? found->FooterView() : nullptr;
}

CGFloat DialogViewController::Source::HeightForFooterInSection(UITableView&, int section) {
  const Section* found = SectionAt(section);
  const auto view = found ? found->FooterView() : nullptr;
  // The same rule as for headers: the footer view's frame height, or the automatic size.
  return view ? view->Frame().Height() : UIKit::UITableViewAutomaticDimension;
}

std::vector<std::string> DialogViewController::Source::SectionIndexTitles(UITableView&) {
  // With the index off, the last computed list is returned, which is empty if none was ever
  // computed.
  if (!container_.EnableSectionIndex() || !root_) return indexTitles_;
  std::vector<std::string> titles;
  titles.reserve(root_->Sections().size());
  for (const auto& section : *root_) {
    std::string title = section->IndexTitle();
    // The duplicate check scans the titles gathered so far. Sections titled A, A, B give A, B with
    // UniqueIndexTitles, and A, A, B without it.
    if (container_.UniqueIndexTitles() && std::find(titles.begin(), titles.end(), title) != titles.end()) continue;
    titles.push_back(std::move(title));
  }
  indexTitles_ = std::move(titles);
  return indexTitles_;
}

int DialogViewController::Source::SectionForSectionIndexTitle(UITableView&, const std::string& title, int index) {
  // Without unique titles there is one title per section, so the table's index is already the
  // section number.
  if (!container_.UniqueIndexTitles() || title.empty() || !root_) return index;
  // The position recorded when the table last asked for that section's
  // header (0 before it ever did).
  for (const auto& section : *root_) {
    if (section->IndexTitle() == title) return section->SectionIndex();
  }
  return index;
}

void DialogViewController::Source::DidScroll(UIKit::UIScrollView& scrollView) {
  container_.RefreshCycle().Scrolled(scrollView);
}

void DialogViewController::Source::WillBeginDragging(UIKit::UIScrollView&) {
  container_.RefreshCycle().DraggingBegan();
}

void DialogViewController::Source::DidEndDragging(UIKit::UIScrollView& scrollView, bool) {
  // A refresh is triggered only when the cycle reports true for the end of the drag.
  if (container_.RefreshCycle().DraggingEnded(scrollView)) container_.TriggerRefresh(true);
}

}  // namespace TableDialog
