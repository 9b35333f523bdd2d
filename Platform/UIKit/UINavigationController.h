#pragma once
// Stands in for the platform's navigation controller: a stack of view
// controllers of which the top one is shown under a navigation bar that
// shows the stack's navigation items (the back button pops).
//
// Push shows the pushed controller and pop the one under it, with the
// appearance callbacks in UIViewController's order (the leaving top
// controller's will-disappear, the new top's will-appear, the swap, the
// leaving one's did-disappear, the new one's did-appear) while the
// navigation controller is on screen. Popping to the root or to a
// controller gives the callbacks only to the top controllers before and
// after. Pushing a controller that is already on the stack, a navigation
// controller, or one that is shown elsewhere throws std::invalid_argument,
// as the platform would fail; popping the root does nothing.
//
// Layout: the bar spans the top 44 points of the view (unless hidden); the
// top controller's view fills the rest and resizes with it.
//
// Rotation: the top controller decides. Main thread only.

#include <memory>
#include <vector>

#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UIViewController.h"

namespace UIKit {

class UINavigationController : public UIViewController {
 public:
  explicit UINavigationController(std::shared_ptr<UIViewController> rootViewController = nullptr);
  ~UINavigationController() override;

  void PushViewController(std::shared_ptr<UIViewController> controller, bool animated);
  // The popped controller, or null when only the root is left.
  std::shared_ptr<UIViewController> PopViewControllerAnimated(bool animated);
  // The popped controllers, bottom first.
  std::vector<std::shared_ptr<UIViewController>> PopToRootViewControllerAnimated(bool animated);
  // Throws std::invalid_argument when `controller` is not on the stack.
  std::vector<std::shared_ptr<UIViewController>> PopToViewController(const UIViewController& controller,
                                                                     bool animated);

  // Bottom (the root) first.
  const std::vector<std::shared_ptr<UIViewController>>& ViewControllers() const noexcept { return stack_; }
  UIViewController* TopViewController() const noexcept { return stack_.empty() ? nullptr : stack_.back().get(); }
  // What the user sees: a controller presented over the top one, else the top one.
  UIViewController* VisibleViewController() const noexcept;

  const std::shared_ptr<UINavigationBar>& NavigationBar() const noexcept { return bar_; }
  bool NavigationBarHidden() const noexcept { return bar_->Hidden(); }
  // The animated form changes at once.
  void SetNavigationBarHidden(bool hidden, bool animated = false);

  bool ShouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) override;
  void LoadView() override;

 protected:
  std::vector<std::shared_ptr<UIViewController>> VisibleChildren() const override;
  std::vector<std::shared_ptr<UIViewController>> Children() const override { return stack_; }

 private:
  // Shows `incoming` in place of `leaving` with the appearance callbacks.
  void Swap(const std::shared_ptr<UIViewController>& leaving, const std::shared_ptr<UIViewController>& incoming,
            bool animated);
  // The frame the top controller's view takes.
  CGRect ContentFrame();
  void SyncBarItems(bool animated);

  std::vector<std::shared_ptr<UIViewController>> stack_;
  std::shared_ptr<UINavigationBar> bar_;
};

}  // namespace UIKit
