/*
 * Keeps a stack of child controllers, the bar's item list and the child on screen in step. Each
 * push or pop first changes stack_, then SyncBarItems rebuilds the bar's items from every
 * controller's navigation item, then Swap moves the views with the appearance callbacks. Popped
 * controllers are released only after the swap. Until the view is loaded Swap does nothing, and
 * LoadView shows the top controller once it is.
 */
#include "Platform/UIKit/UINavigationController.h"

#include <algorithm>
#include <stdexcept>

#include "Platform/Foundation/Contracts.h"
#include "Platform/UIKit/UIScreen.h"

namespace UIKit {

UINavigationController::UINavigationController(std::shared_ptr<UIViewController> rootViewController)
    : bar_(MakeView<UINavigationBar>()) {
  // The handler captures this. The bar is shared out through NavigationBar() and may outlive the
  // controller, so the destructor clears the handler.
  bar_->SetBackButtonHandler([this] { PopViewControllerAnimated(true); });
  if (rootViewController) PushViewController(std::move(rootViewController), false);
}

UINavigationController::~UINavigationController() {
  bar_->SetBackButtonHandler({});
  // Each Release here pairs with the Adopt made when that controller was pushed.
  for (const auto& controller : stack_) Release(*controller);
}

void UINavigationController::LoadView() {
  auto view = MakeView<UIView>(UIScreen::MainScreen().ApplicationFrame());
  view->SetAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
  bar_->SetFrame({0, 0, view->Bounds().Width(), UINavigationBar::kHeight});
  view->AddSubview(bar_);
  SetView(std::move(view));
  // On the first load only the top controller is shown, with no leaving controller.
  if (!stack_.empty()) Swap(nullptr, stack_.back(), false);
}

CGRect UINavigationController::ContentFrame() {
  const CGRect b = View()->Bounds();
  if (bar_->Hidden()) return {0, 0, b.Width(), b.Height()};
  // The max keeps the content height at 0 or more when the view is shorter than the bar.
  return {0, UINavigationBar::kHeight, b.Width(), std::max<CGFloat>(b.Height() - UINavigationBar::kHeight, 0)};
}

void UINavigationController::SyncBarItems(bool animated) {
  std::vector<std::shared_ptr<UINavigationItem>> items;
  items.reserve(stack_.size());
  for (const auto& controller : stack_) items.push_back(controller->NavigationItem());
  bar_->SetItems(std::move(items), animated);
}

void UINavigationController::Swap(const std::shared_ptr<UIViewController>& leaving,
                                  const std::shared_ptr<UIViewController>& incoming, bool animated) {
  if (!IsViewLoaded()) return;
  TransitionChildren(leaving, incoming, *View(), ContentFrame(), bar_.get(), animated);
  // The incoming controller may show or hide the bar while it appears: its
  // view then fits the content area as it is now.
  if (incoming && incoming->IsViewLoaded()) incoming->View()->SetFrame(ContentFrame());
}

void UINavigationController::PushViewController(std::shared_ptr<UIViewController> controller, bool animated) {
  Foundation::AssertMainThread();
  if (!controller) throw std::invalid_argument("no view controller to push");
  // Duplicates are found by pointer identity.
  if (std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) {
    throw std::invalid_argument("the view controller is already on the navigation stack");
  }
  if (dynamic_cast<UINavigationController*>(controller.get())) {
    throw std::invalid_argument("a navigation controller cannot be pushed onto another");
  }
  if (controller->IsAppearingOrVisible()) throw std::invalid_argument("the view controller is already shown");
  // Every check and the Adopt happen before stack_ changes, so a throw leaves the stack and the
  // bar untouched.
  Adopt(*controller);  // throws when it is in another container or presented
  const std::shared_ptr<UIViewController> previous = stack_.empty() ? nullptr : stack_.back();
  stack_.push_back(controller);
  SyncBarItems(animated);
  Swap(previous, controller, animated);
}

std::shared_ptr<UIViewController> UINavigationController::PopViewControllerAnimated(bool animated) {
  Foundation::AssertMainThread();
  // An empty stack or a lone root returns null and changes nothing.
  if (stack_.size() < 2) return nullptr;
  std::shared_ptr<UIViewController> leaving = stack_.back();
  stack_.pop_back();
  SyncBarItems(animated);
  Swap(leaving, stack_.back(), animated);
  // The leaving controller is released after the swap, so it is still a child while it receives
  // its disappearance callbacks.
  Release(*leaving);
  return leaving;
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::PopToViewController(
    const UIViewController& controller, bool animated) {
  Foundation::AssertMainThread();
  const auto it = std::find_if(stack_.begin(), stack_.end(), [&](const auto& c) { return c.get() == &controller; });
  if (it == stack_.end()) throw std::invalid_argument("the view controller to pop to is not on the navigation stack");
  // For example, with the stack A B C D, popping to B returns C and D. The swap runs from D to B,
  // so C gets no callbacks.
  std::vector<std::shared_ptr<UIViewController>> popped(it + 1, stack_.end());
  // When the target is already on top, nothing is popped and nothing changes.
  if (popped.empty()) return popped;
  stack_.erase(it + 1, stack_.end());
  SyncBarItems(animated);
  Swap(popped.back(), stack_.back(), animated);
  for (const auto& c : popped) Release(*c);
  return popped;
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::PopToRootViewControllerAnimated(
    bool animated) {
  Foundation::AssertMainThread();
  if (stack_.empty()) return {};
  return PopToViewController(*stack_.front(), animated);
}

UIViewController* UINavigationController::VisibleViewController() const noexcept {
  // A controller presented over the navigation controller itself comes before one presented over
  // the top child.
  if (UIViewController* presented = ModalViewController()) return presented;
  UIViewController* top = TopViewController();
  if (top && top->ModalViewController()) return top->ModalViewController();
  return top;
}

void UINavigationController::SetNavigationBarHidden(bool hidden, bool) {
  Foundation::AssertMainThread();
  // An unchanged state returns early. The animated flag is ignored.
  if (hidden == bar_->Hidden()) return;
  bar_->SetHidden(hidden);
  // The top view is resized only when both views are loaded; otherwise Swap gives it the content
  // frame when it is shown.
  if (IsViewLoaded() && !stack_.empty() && stack_.back()->IsViewLoaded()) {
    stack_.back()->View()->SetFrame(ContentFrame());
  }
}

bool UINavigationController::ShouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) {
  // With an empty stack the base class decides.
  if (UIViewController* top = TopViewController()) return top->ShouldAutorotateToInterfaceOrientation(orientation);
  return UIViewController::ShouldAutorotateToInterfaceOrientation(orientation);
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::VisibleChildren() const {
  if (stack_.empty()) return {};
  // Only the top controller counts as visible, while Children returns the whole stack.
  return {stack_.back()};
}

}  // namespace UIKit
