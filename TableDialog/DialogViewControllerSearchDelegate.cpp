/*
 * Forwards the search bar's events to the owning controller. Beginning an edit starts the search
 * and ending it finishes the search. Each text change refilters, and the search button passes on
 * the bar's current text.
 */
#include "TableDialog/DialogViewControllerSearchDelegate.h"

namespace TableDialog {

void DialogViewController::SearchDelegate::TextDidBeginEditing(UIKit::UISearchBar& bar) {
  bar.SetShowsCancelButton(true, true);
  container_.StartSearch();
}

void DialogViewController::SearchDelegate::TextDidEndEditing(UIKit::UISearchBar& bar) {
  bar.SetShowsCancelButton(false, true);
  container_.FinishSearch();
}

void DialogViewController::SearchDelegate::TextDidChange(UIKit::UISearchBar&, const std::string& text) {
  container_.PerformFilter(text);
}

void DialogViewController::SearchDelegate::CancelButtonClicked(UIKit::UISearchBar& bar) {
  bar.SetShowsCancelButton(false, true);
  // The search ends before the bar resigns, so the end-of-editing call that follows meets no
  // search in progress.
  container_.FinishSearch();
  bar.ResignFirstResponder();
}

void DialogViewController::SearchDelegate::SearchButtonClicked(UIKit::UISearchBar& bar) {
  container_.SearchButtonClicked(bar.Text());
}

}  // namespace TableDialog
