#pragma once
// Stands in for the platform's toolbar: a 44-point bar of bar button items
// laid out left to right. Flexible spaces share the width the other items
// leave; fixed spaces take their width; custom views keep their own width.
// Bar styles: default (blue-grey), black, black translucent; a tint colour
// replaces the default one. Main thread only.

#include <memory>
#include <vector>

#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIBarButtonItemView.h"
#include "Platform/UIKit/UIView.h"

namespace UIKit {

enum class UIBarStyle { Default = 0, Black = 1, BlackTranslucent = 2 };

class UIToolbar : public UIView {
 public:
  explicit UIToolbar(ViewKey key, const CGRect& frame = {});
  ~UIToolbar() override;

  const std::vector<std::shared_ptr<UIBarButtonItem>>& Items() const noexcept { return items_; }
  // The animated form changes at once, as a headless toolbar would.
  void SetItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool animated = false);
  // The view showing `item` (its custom view, or the view the toolbar made),
  // or null for spaces and items not on the bar.
  std::shared_ptr<UIView> ViewForItem(const UIBarButtonItem& item) const;

  UIBarStyle BarStyle() const noexcept { return barStyle_; }
  void SetBarStyle(UIBarStyle style);
  bool Translucent() const noexcept { return translucent_; }
  void SetTranslucent(bool translucent);
  const UIColorPtr& TintColor() const noexcept { return tint_; }
  void SetTintColor(UIColorPtr tint);

  void LayoutSubviews() override;
  void DrawRect(const CGRect& rect) override;
  CGSize SizeThatFits(CGSize size) const override { return {size.Width, 44}; }

 private:
  // Stops hearing the items' changes.
  void ForgetItems();

  std::vector<std::shared_ptr<UIBarButtonItem>> items_;
  std::vector<std::shared_ptr<UIView>> itemViews_;  // one per item, null for spaces
  std::vector<int> observerTokens_;                 // one per item
  UIBarStyle barStyle_ = UIBarStyle::Default;
  bool translucent_ = false;
  UIColorPtr tint_;
};

}  // namespace UIKit
