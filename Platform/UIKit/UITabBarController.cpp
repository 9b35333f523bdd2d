/*
 * Keeps the child controllers, the selected index and the tab bar, and keeps the bar and the shown
 * child in step with them. SetViewControllers checks the new list, releases children that left and
 * adopts new ones. It then keeps or resets the index, rebuilds the bar's items and swaps the shown
 * child if it changed. Select is the step shared by code and taps; TabTapped adds the delegate's
 * veto and notice. ShowChild does nothing until the view is loaded, and LoadView then shows the
 * selected child.
 */
#include "Platform/UIKit/UITabBarController.h"

#include <algorithm>
#include <stdexcept>

#include "Platform/Foundation/Contracts.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"

namespace UIKit {

UITabBarController::UITabBarController() : tabBar_(MakeView<UITabBar>()) {
  // The bar calls back through this; the destructor clears the handler because the bar is held by
  // shared pointer and may outlive the controller.
  tabBar_->SetSelectionHandler([this](std::size_t index) { TabTapped(index); });
}

UITabBarController::~UITabBarController() {
  tabBar_->SetSelectionHandler({});
  // Every child was adopted, so each is released here.
  for (const auto& child : children_) Release(*child);
}

void UITabBarController::LoadView() {
  auto view = MakeView<UIView>(UIScreen::MainScreen().ApplicationFrame());
  view->SetAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
  const CGRect b = view->Bounds();
  // The bar covers the bottom 49 points: a 480-point-high view puts its top at 431.
  tabBar_->SetFrame({0, b.Height() - UITabBar::kHeight, b.Width(), UITabBar::kHeight});
  view->AddSubview(tabBar_);
  SetView(std::move(view));
  // A selection made before the view existed is shown now, with no child leaving.
  if (selected_ != kNoSelection) ShowChild(nullptr, children_[static_cast<std::size_t>(selected_)], false);
}

void UITabBarController::ShowChild(const std::shared_ptr<UIViewController>& leaving,
                                   const std::shared_ptr<UIViewController>& incoming, bool animated) {
  // Before the view loads there is nothing to swap; LoadView shows the selected child later.
  if (IsViewLoaded()) TransitionChildren(leaving, incoming, *View(), ContentFrame(), tabBar_.get(), animated);
}

CGRect UITabBarController::ContentFrame() {
  const CGRect b = View()->Bounds();
  // Clamped at zero, so a view shorter than the bar gives an empty frame instead of a negative
  // height.
  return {0, 0, b.Width(), std::max<CGFloat>(b.Height() - UITabBar::kHeight, 0)};
}

void UITabBarController::TabBarItemChanged() {
  std::vector<std::shared_ptr<UITabBarItem>> items;
  // One item per child, in child order, so item indexes match child indexes.
  for (const auto& child : children_) items.push_back(child->TabBarItem());
  tabBar_->SetItems(items);
  // The items are new objects each time, so the lit item is picked again by index.
  tabBar_->SetSelectedItem(selected_ == kNoSelection ? nullptr : items[static_cast<std::size_t>(selected_)]);
}

void UITabBarController::SetViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers,
                                            bool animated) {
  Foundation::AssertMainThread();
  // Every check runs before anything changes, so a throw leaves the controller as it was.
  for (std::size_t i = 0; i < controllers.size(); ++i) {
    const auto& c = controllers[i];
    if (!c) throw std::invalid_argument("no view controller for a tab");
    // A duplicate is the same controller found again later in the list.
    if (std::find(controllers.begin() + static_cast<std::ptrdiff_t>(i) + 1, controllers.end(), c) != controllers.end()) {
      throw std::invalid_argument("a view controller cannot have two tabs");
    }
    const bool ours = std::find(children_.begin(), children_.end(), c) != children_.end();
    // A current child may be passed again; a new one must have no parent and must not be appearing
    // or visible.
    if (!ours && (c->ParentViewController() || c->IsAppearingOrVisible())) {
      throw std::invalid_argument("the view controller for a tab is already shown elsewhere");
    }
  }
  const std::shared_ptr<UIViewController> oldShown =
      selected_ == kNoSelection ? nullptr : children_[static_cast<std::size_t>(selected_)];
  const int oldIndex = selected_;
  // The old list is kept for the release and adopt passes. The shown child is not released here;
  // that waits until it has been swapped out.
  const std::vector<std::shared_ptr<UIViewController>> old = std::move(children_);
  children_ = std::move(controllers);
  for (const auto& c : old) {
    // Children in both lists are neither released nor adopted again.
    if (std::find(children_.begin(), children_.end(), c) == children_.end() && c != oldShown) Release(*c);
  }
  for (const auto& c : children_) {
    if (std::find(old.begin(), old.end(), c) == old.end()) Adopt(*c);
  }
  // An old index of 2 with a new list of 5 stays 2; with a list of 2 it becomes 0; an empty list
  // gives kNoSelection.
  selected_ = children_.empty() ? kNoSelection
              : oldIndex >= 0 && oldIndex < static_cast<int>(children_.size()) ? oldIndex
                                                                                 : 0;
  TabBarItemChanged();
  const std::shared_ptr<UIViewController> newShown =
      selected_ == kNoSelection ? nullptr : children_[static_cast<std::size_t>(selected_)];
  // Only a different controller is swapped in; a kept index holding the same child leaves its view
  // alone.
  if (newShown != oldShown) ShowChild(oldShown, newShown, animated);
  // A shown child that left is released only after ShowChild has taken it off screen.
  if (oldShown && std::find(children_.begin(), children_.end(), oldShown) == children_.end()) Release(*oldShown);
}

UIViewController* UITabBarController::SelectedViewController() const noexcept {
  return selected_ == kNoSelection ? nullptr : children_[static_cast<std::size_t>(selected_)].get();
}

void UITabBarController::SetSelectedIndex(int index) {
  Foundation::AssertMainThread();
  if (index < 0 || index >= static_cast<int>(children_.size())) return;
  Select(index, false);
}

void UITabBarController::SetSelectedViewController(const UIViewController& controller) {
  Foundation::AssertMainThread();
  const auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == &controller; });
  if (it != children_.end()) Select(static_cast<int>(it - children_.begin()), false);
}

void UITabBarController::Select(int index, bool animated) {
  // Selecting the current index again does nothing, so no appearance callbacks repeat.
  if (index == selected_) return;
  const std::shared_ptr<UIViewController> oldShown =
      selected_ == kNoSelection ? nullptr : children_[static_cast<std::size_t>(selected_)];
  // The index must be in range; both callers check it first.
  const std::shared_ptr<UIViewController> newShown = children_[static_cast<std::size_t>(index)];
  selected_ = index;
  // The bar lights the child's item directly, without rebuilding the items.
  tabBar_->SetSelectedItem(newShown->TabBarItem());
  ShowChild(oldShown, newShown, animated);
}

void UITabBarController::TabTapped(std::size_t index) {
  // Guards an index past the children; such taps are ignored.
  if (index >= children_.size()) return;
  // Held by shared pointer, so the tapped child stays alive through the delegate calls.
  const std::shared_ptr<UIViewController> tapped = children_[index];
  const std::shared_ptr<UITabBarControllerDelegate> delegate = delegate_.lock();
  // A veto stops everything, including the pop and DidSelectViewController.
  if (delegate && !delegate->ShouldSelectViewController(*this, *tapped)) return;
  if (static_cast<int>(index) == selected_) {
    if (auto* navigation = dynamic_cast<UINavigationController*>(tapped.get())) {
      // On a second tap of the current tab, a navigation controller there pops to its root,
      // animated. Any other controller is left as it is.
      navigation->PopToRootViewControllerAnimated(true);
    }
  } else {
    // Taps animate the change; selecting in code does not.
    Select(static_cast<int>(index), true);
  }
  // Sent after both a new selection and a re-tap.
  if (delegate) delegate->DidSelectViewController(*this, *tapped);
}

bool UITabBarController::ShouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) {
  if (UIViewController* shown = SelectedViewController()) return shown->ShouldAutorotateToInterfaceOrientation(orientation);
  // With no child selected, the base class answers.
  return UIViewController::ShouldAutorotateToInterfaceOrientation(orientation);
}

std::vector<std::shared_ptr<UIViewController>> UITabBarController::VisibleChildren() const {
  // Only the selected child is visible; there is none when nothing is selected.
  if (selected_ == kNoSelection) return {};
  return {children_[static_cast<std::size_t>(selected_)]};
}

}  // namespace UIKit
