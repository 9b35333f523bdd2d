#pragma once
// Stands in for the platform's tab bar: a 49-point black bar that shows its
// items side by side in equal slots, the selected one lit. A tap on a slot
// runs the selection handler with the slot's index (the tab bar controller
// decides what happens). Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/UIKit/UITabBarItem.h"
#include "Platform/UIKit/UIView.h"

namespace UIKit {

class UITabBar : public UIView {
 public:
  static constexpr CGFloat kHeight = 49;

  explicit UITabBar(ViewKey key, const CGRect& frame = {});
  ~UITabBar() override;

  const std::vector<std::shared_ptr<UITabBarItem>>& Items() const noexcept { return items_; }
  // The animated form changes at once.
  void SetItems(std::vector<std::shared_ptr<UITabBarItem>> items, bool animated = false);
  // The lit item, or null.
  const std::shared_ptr<UITabBarItem>& SelectedItem() const noexcept { return selected_; }
  void SetSelectedItem(std::shared_ptr<UITabBarItem> item);

  void SetSelectionHandler(std::function<void(std::size_t index)> handler) { selectionHandler_ = std::move(handler); }
  // The slot of item `index`, in bounds coordinates.
  CGRect SlotRect(std::size_t index) const;

  void TouchesBegan(const UITouchSet& touches, const UIEvent* event) override;
  void TouchesMoved(const UITouchSet& touches, const UIEvent* event) override;
  void TouchesEnded(const UITouchSet& touches, const UIEvent* event) override;
  void TouchesCancelled(const UITouchSet& touches, const UIEvent* event) override;
  void DrawRect(const CGRect& rect) override;
  CGSize SizeThatFits(CGSize size) const override { return {size.Width, kHeight}; }

 private:
  std::optional<std::size_t> SlotAt(CGPoint point) const;

  std::vector<std::shared_ptr<UITabBarItem>> items_;
  std::shared_ptr<UITabBarItem> selected_;
  std::function<void(std::size_t)> selectionHandler_;
  std::optional<std::size_t> pressed_;
};

}  // namespace UIKit
