#pragma once
// A table controller that shows one RootElement: it builds a grouped table
// in LoadView, gives it a source that answers every question of the table
// from the element tree, forwards taps to the rows, and offers a search bar
// and a pull-to-refresh header.
//
// Life cycle: made with a root (or none) -> LoadView (table, source, search
// bar, refresh header; the root learns its table) -> ViewWillAppear before
// every appearance (Prepare, title, back button, reload when Dirty) ->
// ViewWillDisappear ends a search. Opening a nested controller marks this
// one Dirty, so it reloads once when it shows again. Setting another root
// disposes the old one; destroying the controller does not (a nested
// controller shows a root of its parent's tree).
//
// Search (EnableSearch before the view loads): editing the bar takes a
// snapshot of the sections and rows; each text change replaces the root's
// sections with filtered copies built from that snapshot (rows name their
// copy as parent meanwhile), and ending the edit puts the saved sections
// back, each row in its own section again. Selection always reads the
// current sections.
//
// Pull-to-refresh (a RefreshRequested handler added before the view loads):
// a drag released at 65 points or more above the top raises
// RefreshRequested and keeps the header in view until the owner calls
// ReloadComplete.
//
// Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UISearchBar.h"
#include "Platform/UIKit/UITableViewController.h"
#include "TableDialog/EventHandlers.h"
#include "TableDialog/PullToRefreshCycle.h"
#include "TableDialog/RefreshTableHeaderView.h"
#include "TableDialog/RootElement.h"
#include "TableDialog/SearchChangedEventArgs.h"

namespace TableDialog {

class DialogViewController : public UIKit::UITableViewController {
 public:
  class Source;
  class SizingSource;
  class SearchDelegate;

  // The pull that starts a refresh, in points above the top.
  static constexpr UIKit::CGFloat kRefreshPull = PullToRefreshCycle::kTriggerPull;
  // How much of the loading header stays in view while a refresh runs.
  static constexpr UIKit::CGFloat kRefreshInset = PullToRefreshCycle::kLoadingInset;

  // The style reaches only the platform controller: the table this
  // controller makes is always grouped (a subclass that wants a plain one
  // overrides MakeTableView). A root may be null.
  explicit DialogViewController(std::shared_ptr<RootElement> root, bool pushing = false);
  DialogViewController(UIKit::UITableViewStyle style, std::shared_ptr<RootElement> root, bool pushing = false);
  ~DialogViewController() override;

  // Always Grouped.
  UIKit::UITableViewStyle Style() const noexcept { return UIKit::UITableViewStyle::Grouped; }
  const std::shared_ptr<RootElement>& Root() const noexcept { return root_; }
  // Ends a running search, disposes the old root, shows the new one.
  // Throws std::invalid_argument for null.
  void SetRoot(std::shared_ptr<RootElement> root);

  // Prepares the root and, once there is a table, gives it a fresh source
  // and reloads it.
  void ReloadData();
  // Sets the source that fits the root (sizing when rows are uneven).
  void UpdateSource();
  const std::shared_ptr<Source>& CurrentSource() const noexcept { return source_; }

  // Starts a refresh unless one runs or nobody listens; showStatus keeps
  // the loading header in view.
  void TriggerRefresh(bool showStatus = false);
  // The owner's refresh is done.
  void ReloadComplete();
  bool Reloading() const noexcept { return refresh_.Reloading(); }
  // Null unless pull-to-refresh is on.
  const std::shared_ptr<RefreshTableHeaderView>& RefreshView() const noexcept { return refresh_.Header(); }
  // The drive cycle of the header, which the source feeds from the scroll callbacks.
  PullToRefreshCycle& RefreshCycle() noexcept { return refresh_; }
  const PullToRefreshCycle& RefreshCycle() const noexcept { return refresh_; }
  // Throws std::invalid_argument once the view is loaded (the header is
  // made only in LoadView).
  EventToken AddRefreshRequested(std::function<void(DialogViewController&)> handler);
  void RemoveRefreshRequested(EventToken token) { refreshRequested_.Remove(token); }
  bool HasRefreshHandlers() const noexcept { return refreshRequested_.HasHandlers(); }

  // Pushed on the navigation controller this one is in, unless it is one
  // itself; presented modally otherwise.
  void ActivateController(std::shared_ptr<UIKit::UIViewController> controller);
  void DeactivateController(bool animated);
  // Rows of that section of the root (0 without one).
  int RowCount(int section) const;

  bool Pushing() const noexcept { return pushing_; }
  void SetPushing(bool pushing) noexcept { pushing_ = pushing; }
  bool Dirty() const noexcept { return dirty_; }
  void SetDirty(bool dirty) noexcept { dirty_ = dirty; }
  bool Autorotate() const noexcept { return autorotate_; }
  void SetAutorotate(bool autorotate) noexcept { autorotate_ = autorotate; }
  bool EnableSectionIndex() const noexcept { return enableSectionIndex_; }
  void SetEnableSectionIndex(bool enable) noexcept { enableSectionIndex_ = enable; }
  bool UniqueIndexTitles() const noexcept { return uniqueIndexTitles_; }
  void SetUniqueIndexTitles(bool unique) noexcept { uniqueIndexTitles_ = unique; }

  // Search.
  bool EnableSearch() const noexcept { return enableSearch_; }
  void SetEnableSearch(bool enable) noexcept { enableSearch_ = enable; }
  bool AutoHideSearch() const noexcept { return autoHideSearch_; }
  void SetAutoHideSearch(bool hide) noexcept { autoHideSearch_ = hide; }
  const UIKit::UIColorPtr& SearchBarTintColor() const noexcept { return searchBarTintColor_; }
  void SetSearchBarTintColor(UIKit::UIColorPtr color);
  const std::optional<std::string>& SearchPlaceholder() const noexcept { return searchPlaceholder_; }
  void SetSearchPlaceholder(std::optional<std::string> placeholder) { searchPlaceholder_ = std::move(placeholder); }
  // Null until the view loads with search enabled.
  const std::shared_ptr<UIKit::UISearchBar>& SearchBar() const noexcept { return searchBar_; }
  bool Searching() const noexcept { return originalSections_.has_value(); }
  // The snapshot of the running search (empty while none runs).
  const RootElement::SectionList& OriginalSections() const noexcept;
  const std::vector<Section::ElementList>& OriginalElements() const noexcept { return originalElements_; }
  EventHandlers<DialogViewController&, const SearchChangedEventArgs&>& SearchTextChanged() noexcept {
    return searchTextChanged_;
  }
  void StartSearch();
  void PerformFilter(const std::string& text);

  EventHandlers<DialogViewController&>& ViewDisappearing() noexcept { return viewDisappearing_; }

  bool ShouldAutorotateToInterfaceOrientation(UIKit::UIInterfaceOrientation orientation) override;
  void DidRotateFromInterfaceOrientation(UIKit::UIInterfaceOrientation fromOrientation) override;
  void LoadView() override;
  void ViewWillAppear(bool animated) override;
  void ViewWillDisappear(bool animated) override;

  virtual std::shared_ptr<Source> CreateSizingSource(bool unevenRows);
  virtual std::shared_ptr<RefreshTableHeaderView> MakeRefreshTableHeaderView(const UIKit::CGRect& rect);
  virtual std::shared_ptr<UIKit::UITableView> MakeTableView(const UIKit::CGRect& bounds, UIKit::UITableViewStyle style);
  // A tap on the row at `path` of the current sections; paths outside them
  // are ignored.
  virtual void AccessoryTapped(UIKit::NSIndexPath path);
  virtual void Deselected(UIKit::NSIndexPath path);
  virtual void Selected(UIKit::NSIndexPath path);
  // The search bar's search button, with the bar's text; empty here.
  virtual void SearchButtonClicked(const std::string& text);
  // Raises SearchTextChanged.
  virtual void OnSearchTextChanged(const std::string& text);
  // Puts the saved sections back; nothing while no search runs.
  virtual void FinishSearch();
  // The did-stop method of the animations this dialog is the delegate of (a
  // date row's editor sliding up, its calendar changing height); nothing
  // here, for subclasses that follow them. Runs on the main thread when the
  // animation ends.
  virtual void AnimationDidStop(const std::string& animationId, bool finished);

 private:
  std::shared_ptr<Element> ElementAt(UIKit::NSIndexPath path) const;
  void SetUpSearchBar(UIKit::UITableView& table);
  void SetUpRefreshHeader(UIKit::UITableView& table);
  // Prepare, except while a search shows a filtered tree (the radio numbers
  // belong to the whole tree).
  void PrepareRoot();

  std::shared_ptr<UIKit::UISearchBar> searchBar_;
  std::shared_ptr<SearchDelegate> searchDelegate_;
  PullToRefreshCycle refresh_;
  std::shared_ptr<RootElement> root_;
  EventHandlers<DialogViewController&> refreshRequested_;
  UIKit::UIColorPtr searchBarTintColor_;
  std::optional<RootElement::SectionList> originalSections_;
  std::vector<Section::ElementList> originalElements_;
  std::shared_ptr<Source> source_;
  EventHandlers<DialogViewController&, const SearchChangedEventArgs&> searchTextChanged_;
  EventHandlers<DialogViewController&> viewDisappearing_;
  std::optional<std::string> searchPlaceholder_;
  bool pushing_ = false;
  bool dirty_ = false;
  bool enableSearch_ = false;
  bool autoHideSearch_ = false;
  bool autorotate_ = false;
  bool enableSectionIndex_ = false;
  bool uniqueIndexTitles_ = false;
};

}  // namespace TableDialog
