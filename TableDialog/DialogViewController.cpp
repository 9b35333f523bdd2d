/*
 * Implements the dialog controller. Construction prepares the root, and LoadView builds the table
 * and attaches the source, search bar and refresh header before giving the root its table. The tap
 * callbacks look rows up by index path, ignoring paths outside the current sections, before
 * handing them to the element. Root changes and rotations reload through ReloadData, which also
 * clears Dirty. ViewWillAppear reloads only when Dirty was set, for example by opening a nested
 * controller.
 */
#include "TableDialog/DialogViewController.h"

#include <stdexcept>

#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UINavigationItem.h"
#include "Platform/UIKit/UIScreen.h"
#include "TableDialog/DialogViewControllerSearchDelegate.h"
#include "TableDialog/DialogViewControllerSizingSource.h"

namespace TableDialog {

using UIKit::CGRect;
using UIKit::NSIndexPath;

DialogViewController::DialogViewController(std::shared_ptr<RootElement> root, bool pushing)
    : DialogViewController(UIKit::UITableViewStyle::Grouped, std::move(root), pushing) {}

DialogViewController::DialogViewController(UIKit::UITableViewStyle style, std::shared_ptr<RootElement> root,
                                           bool pushing)
    : UITableViewController(style), root_(std::move(root)), pushing_(pushing) {
  if (root_) root_->Prepare();
}

DialogViewController::~DialogViewController() = default;

void DialogViewController::SetRoot(std::shared_ptr<RootElement> root) {
  if (!root) throw std::invalid_argument("DialogViewController::SetRoot: a dialog needs a root");
  // Setting the same root again does nothing, so it is neither disposed nor reloaded.
  if (root == root_) return;
  // The search ends before the old root is disposed, so the saved sections go back into that old
  // root and not into the new one.
  FinishSearch();
  if (root_) root_->Dispose();
  root_ = std::move(root);
  // Before the view loads the new root gets no table; LoadView hands it one later.
  root_->SetTableView(IsViewLoaded() ? TableView() : nullptr);
  ReloadData();
}

void DialogViewController::PrepareRoot() {
  if (root_ && !Searching()) root_->Prepare();
}

void DialogViewController::ReloadData() {
  if (!root_) return;
  PrepareRoot();
  if (IsViewLoaded()) {
    UpdateSource();
    TableView()->ReloadData();
  }
  // Dirty is cleared even when no view is loaded yet.
  dirty_ = false;
}

void DialogViewController::UpdateSource() {
  if (!root_) return;
  // A new source is made on each call, so a root whose rows have become uneven gets the sizing
  // source on the next reload.
  source_ = CreateSizingSource(root_->UnevenRows());
  TableView()->SetSource(source_);
}

std::shared_ptr<DialogViewController::Source> DialogViewController::CreateSizingSource(bool unevenRows) {
  if (unevenRows) return std::make_shared<SizingSource>(*this);
  return std::make_shared<Source>(*this);
}

std::shared_ptr<RefreshTableHeaderView> DialogViewController::MakeRefreshTableHeaderView(const CGRect& rect) {
  return UIKit::MakeView<RefreshTableHeaderView>(rect);
}

std::shared_ptr<UIKit::UITableView> DialogViewController::MakeTableView(const CGRect& bounds,
                                                                        UIKit::UITableViewStyle style) {
  return UIKit::MakeView<UIKit::UITableView>(bounds, style);
}

void DialogViewController::LoadView() {
  // The table fills the main screen's bounds and uses Style(), which is always grouped.
  auto table = MakeTableView(UIKit::UIScreen::MainScreen().Bounds(), Style());
  table->SetAutoresizingMask(UIKit::UIViewAutoresizingFlexibleWidth | UIKit::UIViewAutoresizingFlexibleTopMargin |
                             UIKit::UIViewAutoresizingFlexibleHeight);
  table->SetAutoresizesSubviews(true);
  table->SetSectionIndexMinimumDisplayRowCount(0);
  SetTableView(table);
  UpdateSource();
  SetUpSearchBar(*table);
  SetUpRefreshHeader(*table);
  if (root_) root_->SetTableView(table);
}

void DialogViewController::SetUpRefreshHeader(UIKit::UITableView& table) {
  // Handlers must already be added by now, because AddRefreshRequested refuses them once the view
  // is loaded; a dialog loaded without handlers never gets a header.
  if (!refreshRequested_.HasHandlers()) return;
  const auto bounds = table.Bounds();
  // The header sits one table height above the content, hidden until pulled into view. For
  // example, a 480-point-tall table puts it at y = -480.
  refresh_.SetHeader(MakeRefreshTableHeaderView({0, -bounds.Height(), bounds.Width(), bounds.Height()}));
  table.AddSubview(refresh_.Header());
}

EventToken DialogViewController::AddRefreshRequested(std::function<void(DialogViewController&)> handler) {
  if (IsViewLoaded()) {
    throw std::invalid_argument("DialogViewController: refresh handlers must be added before the view loads");
  }
  return refreshRequested_.Add(std::move(handler));
}

void DialogViewController::TriggerRefresh(bool showStatus) {
  if (!refreshRequested_.HasHandlers()) return;
  refresh_.Begin(TableView().get(), showStatus, [this] { refreshRequested_.Raise(*this); });
}

void DialogViewController::ReloadComplete() { refresh_.Complete(TableView().get()); }

void DialogViewController::ActivateController(std::shared_ptr<UIKit::UIViewController> controller) {
  // Marking this controller dirty first means it reloads in ViewWillAppear when it shows again
  // after the nested controller.
  dirty_ = true;
  auto* navigation = dynamic_cast<UIKit::UINavigationController*>(ParentViewController());
  // A navigation controller is never pushed onto another one; it, like any controller opened
  // outside a navigation stack, is presented modally.
  if (navigation && !dynamic_cast<UIKit::UINavigationController*>(controller.get())) {
    navigation->PushViewController(std::move(controller), true);
  } else {
    PresentModalViewController(std::move(controller), true);
  }
}

void DialogViewController::DeactivateController(bool animated) {
  if (auto* navigation = dynamic_cast<UIKit::UINavigationController*>(ParentViewController())) {
    navigation->PopViewControllerAnimated(animated);
  } else {
    DismissModalViewControllerAnimated(animated);
  }
}

int DialogViewController::RowCount(int section) const {
  // A negative or too-large section counts as empty rather than being indexed.
  if (!root_ || section < 0 || section >= root_->Count()) return 0;
  return (*root_)[section]->Count();
}

std::shared_ptr<Element> DialogViewController::ElementAt(NSIndexPath path) const {
  if (!root_ || path.Section < 0 || path.Section >= root_->Count()) return nullptr;
  const auto& section = *(*root_)[path.Section];
  if (path.Row < 0 || path.Row >= section.Count()) return nullptr;
  return section[path.Row];
}

void DialogViewController::AccessoryTapped(NSIndexPath path) {
  if (const auto element = ElementAt(path)) element->AccessoryTapped(*this, *TableView(), path);
}

void DialogViewController::Deselected(NSIndexPath path) {
  if (const auto element = ElementAt(path)) element->Deselected(*this, *TableView(), path);
}

void DialogViewController::Selected(NSIndexPath path) {
  if (const auto element = ElementAt(path)) element->Selected(*this, *TableView(), path);
}

void DialogViewController::ViewWillAppear(bool animated) {
  UITableViewController::ViewWillAppear(animated);
  // When the search bar is partly or fully showing, the table scrolls just past it. For example,
  // an offset of 0 becomes the bar's height.
  if (autoHideSearch_ && enableSearch_ && TableView()->ContentOffset().Y < UIKit::UISearchBar::kHeight) {
    TableView()->SetContentOffset({0, UIKit::UISearchBar::kHeight});
  }
  if (!root_) return;
  PrepareRoot();
  // A dialog that is not pushing hides the back button.
  NavigationItem()->SetHidesBackButton(!pushing_);
  if (root_->Caption()) NavigationItem()->SetTitle(*root_->Caption());
  if (dirty_) {
    TableView()->ReloadData();
    dirty_ = false;
  }
}

void DialogViewController::ViewWillDisappear(bool animated) {
  UITableViewController::ViewWillDisappear(animated);
  FinishSearch();
  // Disappearing handlers run only after any search has ended.
  if (viewDisappearing_.HasHandlers()) viewDisappearing_.Raise(*this);
}

void DialogViewController::AnimationDidStop(const std::string&, bool) {}

bool DialogViewController::ShouldAutorotateToInterfaceOrientation(UIKit::UIInterfaceOrientation orientation) {
  // Portrait is always allowed; the other orientations need Autorotate.
  return autorotate_ || orientation == UIKit::UIInterfaceOrientation::Portrait;
}

void DialogViewController::DidRotateFromInterfaceOrientation(UIKit::UIInterfaceOrientation fromOrientation) {
  UITableViewController::DidRotateFromInterfaceOrientation(fromOrientation);
  // Every rotation replaces the source and reloads the whole table.
  ReloadData();
}

}  // namespace TableDialog
