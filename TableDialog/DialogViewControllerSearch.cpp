// The search members of DialogViewController (see its header).

#include "TableDialog/DialogViewController.h"
#include "TableDialog/DialogViewControllerSearchDelegate.h"

namespace TableDialog {

namespace {

// Height of the table header that holds the search bar.
constexpr UIKit::CGFloat kSearchHeaderHeight = 100;

}  // namespace

// Does nothing unless search is enabled. The bar spans the table's width at the top of a taller
// header view, which becomes the table header. The delegate keeps a reference to this controller,
// which holds the delegate in searchDelegate_.
void DialogViewController::SetUpSearchBar(UIKit::UITableView& table) {
  if (!enableSearch_) return;
  const UIKit::CGFloat width = table.Bounds().Width();
  searchBar_ = UIKit::MakeView<UIKit::UISearchBar>(UIKit::CGRect(0, 0, width, UIKit::UISearchBar::kHeight));
  searchDelegate_ = std::make_shared<SearchDelegate>(*this);
  searchBar_->SetDelegate(searchDelegate_);
  searchBar_->SetTintColor(searchBarTintColor_);
  if (searchPlaceholder_) searchBar_->SetPlaceholder(*searchPlaceholder_);
  auto header = UIKit::MakeView<UIKit::UIView>(UIKit::CGRect(0, 0, width, kSearchHeaderHeight));
  header->AddSubview(searchBar_);
  table.SetTableHeaderView(std::move(header));
}

void DialogViewController::SetSearchBarTintColor(UIKit::UIColorPtr color) {
  // The comparison is by pointer. The color is stored even before the bar exists, so
  // SetUpSearchBar can apply it later.
  if (color == searchBarTintColor_) return;
  searchBarTintColor_ = std::move(color);
  if (searchBar_) searchBar_->SetTintColor(searchBarTintColor_);
}

const RootElement::SectionList& DialogViewController::OriginalSections() const noexcept {
  // Outside a search this returns a function-static empty list, so the returned reference stays
  // valid after the call.
  static const RootElement::SectionList none;
  return originalSections_ ? *originalSections_ : none;
}

// Snapshots the root's sections, and each section's rows as a separate list. PerformFilter reads
// rows from that per-section list rather than from the sections, and FinishSearch hands the
// snapshot back. Without a root nothing starts.
void DialogViewController::StartSearch() {
  if (Searching() || !root_) return;
  originalSections_ = root_->Sections();
  originalElements_.clear();
  originalElements_.reserve(originalSections_->size());
  for (const auto& section : *originalSections_) originalElements_.push_back(section->Elements());
  if (searchBar_) searchBar_->BecomeFirstResponder();
}

void DialogViewController::OnSearchTextChanged(const std::string& text) {
  // Handlers see the text before the filter runs. The check skips building the event arguments
  // when no one listens.
  if (searchTextChanged_.HasHandlers()) searchTextChanged_.Raise(*this, SearchChangedEventArgs(text));
}

// Rebuilds the root's list from the snapshot. A section gets a copy only once one of its rows
// matches, so sections without a match drop out. For example, with Apple and Pear in one section,
// Plum in another and the text "ap", the result is one section holding Apple.
void DialogViewController::PerformFilter(const std::string& text) {
  if (!Searching()) return;
  OnSearchTextChanged(text);
  RootElement::SectionList filtered;
  for (std::size_t s = 0; s < originalSections_->size(); ++s) {
    const auto& saved = (*originalSections_)[s];
    std::shared_ptr<Section> copy;
    for (const auto& element : originalElements_[s]) {
      if (!element->Matches(text)) continue;
      if (!copy) {
        // Header and footer texts are left out; the caption is the title.
        copy = std::make_shared<Section>(saved->Caption());
        if (auto view = saved->HeaderView()) copy->SetHeaderView(std::move(view));
        if (auto view = saved->FooterView()) copy->SetFooterView(std::move(view));
        filtered.push_back(copy);
      }
      // The copy is in no root yet, so this changes no table.
      copy->Add(element);
    }
  }
  root_->SetSections(std::move(filtered));
  ReloadData();
}

void DialogViewController::FinishSearch() {
  if (!Searching()) return;
  // The snapshot is moved out and the search state cleared first. Each saved section then reclaims
  // its rows before the root gets the sections back and the table reloads.
  auto saved = std::move(*originalSections_);
  originalSections_.reset();
  originalElements_.clear();
  for (const auto& section : saved) section->ReclaimElements();
  root_->SetSections(std::move(saved));
  if (searchBar_) searchBar_->ResignFirstResponder();
  ReloadData();
}

// The search button does nothing here, since every text change already refilters.
void DialogViewController::SearchButtonClicked(const std::string&) {}

}  // namespace TableDialog
