#pragma once
// A home-screen style launcher: pages of icons in a horizontally paging
// scroll view with a page control under it. Touching an icon makes its
// target (a view or a view controller) behind a progress HUD and opens it
// with a zoom-in; the close bar button zooms it out again.
//
// One target at a time: from the touch until the target is made, and while
// it opens or closes, further touches are ignored. The target factory runs
// on the main queue, posted once the HUD shows (views are made on the main
// thread only). A controller target is pushed on the launcher's navigation
// controller once its snapshot has zoomed in, and popped when it closes.
// Pages are rebuilt at every appearance. Main thread only; the launcher
// must be made with std::make_shared and outlives its views' events.

#include <functional>
#include <memory>
#include <vector>

#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UIPageControl.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/UIKit/UIViewController.h"
#include "QuorvelsLib/NavPage.h"
#include "QuorvelsLib/NavTarget.h"

namespace QuorvelsLib {

class NavLauncher : public UIKit::UIViewController {
 public:
  static constexpr UIKit::CGFloat Spacing = 10;

  NavLauncher();
  ~NavLauncher() override;

  const std::shared_ptr<UIKit::UIView>& Container() const noexcept { return container_; }
  const std::shared_ptr<UIKit::UIScrollView>& PagingView() const noexcept { return pagingView_; }
  const std::shared_ptr<UIKit::UIPageControl>& PageControl() const noexcept { return pageControl_; }
  const NavTarget& Target() const noexcept { return target_; }
  // Applied to the navigation item when the pages are built.
  const std::shared_ptr<UIKit::UIBarButtonItem>& LeftButton() const noexcept { return leftButton_; }
  void SetLeftButton(std::shared_ptr<UIKit::UIBarButtonItem> item) { leftButton_ = std::move(item); }
  const std::shared_ptr<UIKit::UIBarButtonItem>& RightButton() const noexcept { return rightButton_; }
  void SetRightButton(std::shared_ptr<UIKit::UIBarButtonItem> item) { rightButton_ = std::move(item); }
  // The picture of a controller target while it zooms in, else null.
  const std::shared_ptr<UIKit::UIImageView>& Snapshot() const noexcept { return snapshot_; }
  std::vector<std::shared_ptr<NavPage>>& Pages() noexcept { return pages_; }
  // Run before each appearance, when set.
  std::function<void()> WillAppear;
  int Columns = 3;
  int Rows = 5;
  UIKit::CGFloat PageControlHeight = 30;
  double FadeDuration = 0.3;
  bool Opening() const noexcept { return opening_; }
  bool Closing() const noexcept { return closing_; }
  // Whether an icon's target is being made now.
  bool MakingTarget() const noexcept { return making_; }

  // Shows `target` (see the opening comment); nothing while a target opens
  // or closes, and nothing (a log line) for an empty target.
  void Open(const NavTarget& target);
  // Makes `icon`'s target and opens it, unless a target is being made,
  // opened or closed.
  void OpenFromIcon(NavIcon& icon);
  // The close button's action.
  void Close();
  // The page shown for a content offset: floor((x - w / 2) / w) + 1.
  static int PageForOffset(UIKit::CGFloat offsetX, UIKit::CGFloat pageWidth) noexcept;

  void ViewWillAppear(bool animated) override;
  bool ShouldAutorotateToInterfaceOrientation(UIKit::UIInterfaceOrientation) override { return false; }

 private:
  class PagingDelegate;

  void BuildPages();
  std::shared_ptr<UIKit::UIBarButtonItem> MakeCloseButton();
  void FadeInDidFinish(const std::string& animationId, bool finished);
  void FadeOutDidFinish(const std::string& animationId, bool finished);
  std::shared_ptr<NavLauncher> Self();
  // The view a target shows in the container.
  static std::shared_ptr<UIKit::UIView> ShownView(const NavTarget& target);

  std::shared_ptr<UIKit::UIView> container_;
  std::shared_ptr<UIKit::UIScrollView> pagingView_;
  std::shared_ptr<UIKit::UIPageControl> pageControl_;
  std::shared_ptr<PagingDelegate> pagingDelegate_;
  NavTarget target_;
  std::shared_ptr<UIKit::UIBarButtonItem> leftButton_;
  std::shared_ptr<UIKit::UIBarButtonItem> rightButton_;
  std::shared_ptr<UIKit::UIImageView> snapshot_;
  std::vector<std::shared_ptr<NavPage>> pages_;
  bool opening_ = false;
  bool closing_ = false;
  bool making_ = false;
};

}  // namespace QuorvelsLib
