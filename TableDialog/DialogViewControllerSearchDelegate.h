#pragma once
// The search bar's delegate of a DialogViewController: editing starts and
// ends the search (showing the bar's cancel button meanwhile), typing
// filters, cancel ends the search and leaves the bar, the search button is
// passed on. Owned by the controller, which outlives it. Main thread only.

#include "Platform/UIKit/UISearchBar.h"
#include "TableDialog/DialogViewController.h"

namespace TableDialog {

class DialogViewController::SearchDelegate : public UIKit::UISearchBarDelegate {
 public:
  explicit SearchDelegate(DialogViewController& container) : container_(container) {}

  DialogViewController& Container() const noexcept { return container_; }

  void TextDidBeginEditing(UIKit::UISearchBar& bar) override;
  void TextDidEndEditing(UIKit::UISearchBar& bar) override;
  void TextDidChange(UIKit::UISearchBar& bar, const std::string& text) override;
  void CancelButtonClicked(UIKit::UISearchBar& bar) override;
  void SearchButtonClicked(UIKit::UISearchBar& bar) override;

 private:
  DialogViewController& container_;
};

}  // namespace TableDialog
