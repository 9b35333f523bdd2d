#pragma once
// The view a bar makes for one bar button item: it draws the item (a word
// on a bordered or done-style plate, an image, or a system picture) in
// white on the bar, mirrors the item's enabled state and runs the item's
// handler on touch up inside. Bars made by other code (a navigation bar)
// use it the same way. Main thread only.

#include <memory>

#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIControl.h"

namespace UIKit {

class UIBarButtonItemView : public UIControl {
 public:
  explicit UIBarButtonItemView(ViewKey key, std::shared_ptr<UIBarButtonItem> item);

  const std::shared_ptr<UIBarButtonItem>& Item() const noexcept { return item_; }
  // Re-reads the item after it changed.
  void Refresh();

  // The item's natural size on a bar of `barHeight`.
  CGSize SizeThatFits(CGSize size) const override;
  void DrawRect(const CGRect& rect) override;

 protected:
  void StateChanged() override { SetNeedsDisplay(); }

 private:
  std::shared_ptr<UIBarButtonItem> item_;
};

}  // namespace UIKit
