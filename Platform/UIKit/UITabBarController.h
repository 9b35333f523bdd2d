#pragma once
// Stands in for the platform's tab bar controller: a row of tabs at the
// bottom (UITabBar, made from the controllers' tab bar items), one per
// child controller, and the selected child's view above it.
//
// Selection: a tap on a tab asks the delegate (ShouldSelectViewController),
// selects it and tells the delegate (DidSelectViewController); tapping the
// selected tab again pops a navigation controller there to its root.
// Selecting in code (SetSelectedIndex, SetSelectedViewController,
// SetViewControllers) does not call the delegate. A change of the selected
// child while the tab bar controller is on screen gives the appearance
// callbacks in UIViewController's order (old child's will-disappear, new
// child's will-appear, swap, old child's did-disappear, new child's
// did-appear).
//
// Layout: the tab bar spans the bottom 49 points of the view; the selected
// child's view fills the rest and resizes with it.
//
// Rotation: the selected child decides. The delegate is not owned (the
// caller keeps it alive). Main thread only.

#include <memory>
#include <vector>

#include "Platform/UIKit/UITabBar.h"
#include "Platform/UIKit/UIViewController.h"

namespace UIKit {

class UITabBarController;

class UITabBarControllerDelegate {
 public:
  virtual ~UITabBarControllerDelegate() = default;
  virtual bool ShouldSelectViewController(UITabBarController&, UIViewController&) { return true; }
  virtual void DidSelectViewController(UITabBarController&, UIViewController&) {}
};

class UITabBarController : public UIViewController {
 public:
  // No selection.
  static constexpr int kNoSelection = -1;

  UITabBarController();
  ~UITabBarController() override;

  const std::vector<std::shared_ptr<UIViewController>>& ViewControllers() const noexcept { return children_; }
  // Keeps the selected index when it is still valid, else selects the
  // first child (none for an empty list). Throws std::invalid_argument for
  // a null or repeated controller or one shown elsewhere.
  void SetViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers, bool animated = false);

  int SelectedIndex() const noexcept { return selected_; }
  // Out of range: ignored.
  void SetSelectedIndex(int index);
  UIViewController* SelectedViewController() const noexcept;
  // Ignored for a controller that is not a child.
  void SetSelectedViewController(const UIViewController& controller);

  const std::shared_ptr<UITabBar>& TabBar() const noexcept { return tabBar_; }
  void SetDelegate(std::weak_ptr<UITabBarControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<UITabBarControllerDelegate> Delegate() const { return delegate_.lock(); }

  bool ShouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) override;
  void LoadView() override;

  // A child's tab bar item was replaced.
  void TabBarItemChanged();

 protected:
  std::vector<std::shared_ptr<UIViewController>> VisibleChildren() const override;
  std::vector<std::shared_ptr<UIViewController>> Children() const override { return children_; }

 private:
  void Select(int index, bool animated);
  void ShowChild(const std::shared_ptr<UIViewController>& leaving, const std::shared_ptr<UIViewController>& incoming,
                 bool animated);
  void TabTapped(std::size_t index);
  CGRect ContentFrame();

  std::vector<std::shared_ptr<UIViewController>> children_;
  int selected_ = kNoSelection;
  std::shared_ptr<UITabBar> tabBar_;
  std::weak_ptr<UITabBarControllerDelegate> delegate_;
};

}  // namespace UIKit
