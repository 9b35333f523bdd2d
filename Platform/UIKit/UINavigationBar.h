#pragma once
// Stands in for the platform's navigation bar: a 44-point bar over a stack
// of navigation items that shows the top item: its title (or title view)
// in the middle, its right bar item at the right, and at the left its left
// bar item, else the back button that leads to the item below (titled by
// UINavigationItem::BackButtonTitle of that item) unless the top item hides
// it. The bar follows changes of its items and of the bar button items it
// shows (enabled, title, image, ...). Bar styles and tint as for
// toolbars; a background colour, when set, is drawn flat instead. Main
// thread only.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UINavigationBackButton.h"
#include "Platform/UIKit/UINavigationItem.h"
#include "Platform/UIKit/UIToolbar.h"
#include "Platform/UIKit/UIView.h"

namespace UIKit {

class UINavigationBar : public UIView {
 public:
  static constexpr CGFloat kHeight = 44;

  explicit UINavigationBar(ViewKey key, const CGRect& frame = {});
  ~UINavigationBar() override;

  const std::vector<std::shared_ptr<UINavigationItem>>& Items() const noexcept { return items_; }
  // The animated forms change at once.
  void SetItems(std::vector<std::shared_ptr<UINavigationItem>> items, bool animated = false);
  void PushNavigationItem(std::shared_ptr<UINavigationItem> item, bool animated = false);
  std::shared_ptr<UINavigationItem> PopNavigationItemAnimated(bool animated);
  UINavigationItem* TopItem() const noexcept { return items_.empty() ? nullptr : items_.back().get(); }
  // The item under the top one.
  UINavigationItem* BackItem() const noexcept { return items_.size() < 2 ? nullptr : items_[items_.size() - 2].get(); }

  UIBarStyle BarStyle() const noexcept { return barStyle_; }
  void SetBarStyle(UIBarStyle style);
  const UIColorPtr& TintColor() const noexcept { return tint_; }
  void SetTintColor(UIColorPtr tint);
  bool Translucent() const noexcept { return translucent_; }
  void SetTranslucent(bool translucent);
  void SetBackgroundColor(UIColorPtr color) override;

  // Runs when the back button is tapped (the navigation controller pops).
  void SetBackButtonHandler(std::function<void()> handler) { backHandler_ = std::move(handler); }

  // The views showing the top item now (null when there is none).
  const std::shared_ptr<UINavigationBackButton>& BackButton() const noexcept { return backButton_; }
  const std::shared_ptr<UILabel>& TitleLabel() const noexcept { return titleLabel_; }
  const std::shared_ptr<UIView>& LeftItemView() const noexcept { return leftView_; }
  const std::shared_ptr<UIView>& RightItemView() const noexcept { return rightView_; }

  void LayoutSubviews() override;
  void DrawRect(const CGRect& rect) override;
  CGSize SizeThatFits(CGSize size) const override { return {size.Width, kHeight}; }

 private:
  // Makes the views for the top item again.
  void Rebuild();
  std::shared_ptr<UIView> ItemView(const std::shared_ptr<UIBarButtonItem>& item);
  // Stops hearing the bar button items shown so far.
  void ForgetShownBarItems();

  std::vector<std::shared_ptr<UINavigationItem>> items_;
  UIBarStyle barStyle_ = UIBarStyle::Default;
  UIColorPtr tint_;
  bool translucent_ = false;
  std::function<void()> backHandler_;
  std::shared_ptr<UINavigationBackButton> backButton_;
  std::shared_ptr<UILabel> titleLabel_;
  std::shared_ptr<UIView> titleView_;
  std::shared_ptr<UIView> leftView_;
  std::shared_ptr<UIView> rightView_;
  // The left and right bar button items shown, whose changes rebuild the
  // bar, with the tokens of the observers that hear them.
  std::vector<std::pair<std::shared_ptr<UIBarButtonItem>, int>> shownBarItems_;
};

}  // namespace UIKit
