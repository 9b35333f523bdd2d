/*
 * Lays out a row of bar button items. SetItems swaps in one view per item, with null for spaces,
 * and registers a change observer that refreshes that view and relays out the bar. The observer
 * tokens stay index-aligned with items_, so ForgetItems, which runs on replacement and
 * destruction, can remove each one from its item. LayoutSubviews first measures widths, then
 * places views left to right; flexible spaces share the spare width evenly.
 */
#include "Platform/UIKit/UIToolbar.h"

#include <cmath>

#include "Platform/UIKit/UIBarBackground.h"
#include "Platform/UIKit/UIGraphics.h"

namespace UIKit {
namespace {

constexpr CGFloat kMargin = 6;
constexpr CGFloat kGap = 8;

}  // namespace

UIToolbar::UIToolbar(ViewKey key, const CGRect& frame) : UIView(key, frame) {}

UIToolbar::~UIToolbar() { ForgetItems(); }

void UIToolbar::ForgetItems() {
  // The token at index i belongs to items_[i], so this must run before items_ changes.
  for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->RemoveChangeObserver(observerTokens_[i]);
  observerTokens_.clear();
}

void UIToolbar::SetItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool) {
  // The old views leave the bar, and the old items lose their observers, before items_ is
  // replaced.
  for (const auto& view : itemViews_) {
    if (view) view->RemoveFromSuperview();
  }
  ForgetItems();
  items_ = std::move(items);
  itemViews_.clear();
  for (const auto& item : items_) {
    // Flexible and fixed spaces get no view, but a null entry still keeps itemViews_ aligned with
    // items_.
    std::shared_ptr<UIView> view;
    if (item->CustomView()) {
      view = item->CustomView();
    } else if (!item->IsFlexibleSpace() && !item->IsFixedSpace()) {
      view = MakeView<UIBarButtonItemView>(item);
    }
    if (view) AddSubview(view);
    itemViews_.push_back(view);
    std::weak_ptr<UIView> weakView = view;
    std::weak_ptr<UIView> weakBar = SharedView();
    // The observer holds weak pointers, so an item that outlives the bar or its view neither keeps
    // them alive nor touches a destroyed one.
    observerTokens_.push_back(item->AddChangeObserver([weakView, weakBar] {
      if (auto itemView = std::dynamic_pointer_cast<UIBarButtonItemView>(weakView.lock())) itemView->Refresh();
      if (auto bar = weakBar.lock()) bar->SetNeedsLayout();
    }));
  }
  SetNeedsLayout();
}

std::shared_ptr<UIView> UIToolbar::ViewForItem(const UIBarButtonItem& item) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // Items are matched by identity. A space item yields null, as does an item that is not on the
    // bar.
    if (items_[i].get() == &item) return itemViews_[i];
  }
  return nullptr;
}

void UIToolbar::SetBarStyle(UIBarStyle style) {
  barStyle_ = style;
  SetNeedsDisplay();
}

void UIToolbar::SetTranslucent(bool translucent) {
  translucent_ = translucent;
  SetNeedsDisplay();
}

void UIToolbar::SetTintColor(UIColorPtr tint) {
  tint_ = std::move(tint);
  SetNeedsDisplay();
}

void UIToolbar::LayoutSubviews() {
  const CGRect b = Bounds();
  std::vector<CGFloat> widths(items_.size(), 0);
  // Both outer margins count as used width.
  CGFloat used = 2 * kMargin;
  int flexible = 0;
  int shown = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const auto& item = items_[i];
    if (item->IsFlexibleSpace()) {
      ++flexible;
      continue;
    }
    if (item->IsFixedSpace()) {
      widths[i] = item->Width();
    } else if (item->CustomView()) {
      widths[i] = item->CustomView()->Frame().Width();
      ++shown;
    } else {
      widths[i] = itemViews_[i]->SizeThatFits({0, b.Height()}).Width;
      ++shown;
    }
    used += widths[i];
  }
  // Gaps separate adjacent items only when no flexible space does.
  if (flexible == 0 && shown > 1) used += kGap * (shown - 1);
  // For example, a 320-wide bar with two 60-point buttons and two flexible spaces uses 132 and has
  // 188 spare, 94 per space. The spare width never goes negative.
  const CGFloat spare = std::max<CGFloat>(b.Width() - used, 0);
  CGFloat x = b.X() + kMargin;
  bool previousShown = false;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const auto& item = items_[i];
    if (item->IsFlexibleSpace()) {
      x += spare / flexible;
      previousShown = false;
      continue;
    }
    if (flexible == 0 && previousShown && itemViews_[i]) x += kGap;
    if (const auto& view = itemViews_[i]) {
      const CGFloat height = item->CustomView() ? view->Frame().Height() : b.Height();
      // Origins are floored to whole points. A custom view keeps its own height and is centred;
      // other views take the full bar height.
      view->SetFrame({std::floor(x), std::floor(b.MidY() - height / 2), widths[i], height});
      previousShown = true;
    }
    x += widths[i];
  }
}

void UIToolbar::DrawRect(const CGRect&) {
  if (auto* context = UIGraphicsGetCurrentContext()) {
    DrawBarBackground(*context, Bounds(), barStyle_, tint_, translucent_, UIBarEdge::Top);
  }
}

}  // namespace UIKit
