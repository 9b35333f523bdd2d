#pragma once
// Stands in for the platform's navigation item: what a navigation bar shows
// while a controller is on top (its title or title view, its left and right
// bar items, whether to hide the back button) and, while another is pushed
// over it, the back button that leads to it (its back bar item's title,
// else its title). Each controller has one (UIViewController::
// NavigationItem). The bar showing an item hears about its changes. Main
// thread only.

#include <functional>
#include <memory>
#include <string>

#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIView.h"

namespace UIKit {

class UINavigationItem {
 public:
  explicit UINavigationItem(std::string title = {}) : title_(std::move(title)) {}

  const std::string& Title() const noexcept { return title_; }
  void SetTitle(std::string title);
  // Shown instead of the title when set.
  const std::shared_ptr<UIView>& TitleView() const noexcept { return titleView_; }
  void SetTitleView(std::shared_ptr<UIView> view);
  bool HidesBackButton() const noexcept { return hidesBackButton_; }
  // The animated form changes at once.
  void SetHidesBackButton(bool hides, bool animated = false);
  // The left item replaces the back button while set.
  const std::shared_ptr<UIBarButtonItem>& LeftBarButtonItem() const noexcept { return left_; }
  void SetLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool animated = false);
  const std::shared_ptr<UIBarButtonItem>& RightBarButtonItem() const noexcept { return right_; }
  void SetRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool animated = false);
  // Only its title is used: the back button's text while this item is
  // under the top one.
  const std::shared_ptr<UIBarButtonItem>& BackBarButtonItem() const noexcept { return back_; }
  void SetBackBarButtonItem(std::shared_ptr<UIBarButtonItem> item);
  // The text of the back button that leads to this item.
  std::string BackButtonTitle() const;

  // For the bar that shows the item.
  void SetChangeObserver(std::function<void()> observer) { changed_ = std::move(observer); }

 private:
  void Changed() const;

  std::string title_;
  std::shared_ptr<UIView> titleView_;
  bool hidesBackButton_ = false;
  std::shared_ptr<UIBarButtonItem> left_;
  std::shared_ptr<UIBarButtonItem> right_;
  std::shared_ptr<UIBarButtonItem> back_;
  std::function<void()> changed_;
};

}  // namespace UIKit
