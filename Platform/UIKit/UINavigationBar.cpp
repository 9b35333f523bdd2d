/*
 * Keeps the bar's views in step with its item stack. SetItems, which push and pop both go through,
 * moves change observers onto the new items and calls Rebuild. Rebuild discards every view made
 * for the old top item and makes fresh ones, and LayoutSubviews then places them. Any change to a
 * navigation item or to a shown bar button item calls Rebuild again, so every observer registered
 * here captures this bar and must be taken back before the bar is destroyed.
 */
#include "Platform/UIKit/UINavigationBar.h"

#include <algorithm>
#include <cmath>

#include "Platform/UIKit/UIBarBackground.h"
#include "Platform/UIKit/UIBarButtonItemView.h"
#include "Platform/UIKit/UIGraphics.h"

namespace UIKit {
namespace {

constexpr CGFloat kMargin = 5;
constexpr CGFloat kGap = 6;
// A back button takes at most this share of the bar's width.
constexpr CGFloat kBackButtonShare = 0.4;

}  // namespace

UINavigationBar::UINavigationBar(ViewKey key, const CGRect& frame) : UIView(key, frame) {
  SetAutoresizingMask(UIViewAutoresizingFlexibleWidth);
}

UINavigationBar::~UINavigationBar() {
  // Items are shared and may outlive the bar, and their observers capture this; clearing them here
  // stops later changes from calling Rebuild on a destroyed bar.
  for (const auto& item : items_) item->SetChangeObserver({});
  ForgetShownBarItems();
}

// The animated flag is ignored.
void UINavigationBar::SetItems(std::vector<std::shared_ptr<UINavigationItem>> items, bool) {
  // Old items stop calling Rebuild first. An item present in both lists is given a fresh observer
  // below.
  for (const auto& item : items_) item->SetChangeObserver({});
  items_ = std::move(items);
  // The destructor takes the observers back, so they may hold `this`.
  for (const auto& item : items_) item->SetChangeObserver([this] { Rebuild(); });
  Rebuild();
}

void UINavigationBar::PushNavigationItem(std::shared_ptr<UINavigationItem> item, bool animated) {
  // The list is copied so that SetItems detaches the observers from every old item before the new
  // list replaces it.
  auto items = items_;
  items.push_back(std::move(item));
  SetItems(std::move(items), animated);
}

std::shared_ptr<UINavigationItem> UINavigationBar::PopNavigationItemAnimated(bool animated) {
  // Popping an empty stack returns null and leaves the bar unchanged; popping the last item leaves
  // the bar blank.
  if (items_.empty()) return nullptr;
  auto items = items_;
  std::shared_ptr<UINavigationItem> popped = items.back();
  items.pop_back();
  SetItems(std::move(items), animated);
  return popped;
}

void UINavigationBar::SetBarStyle(UIBarStyle style) {
  barStyle_ = style;
  SetNeedsDisplay();
}

void UINavigationBar::SetTintColor(UIColorPtr tint) {
  tint_ = std::move(tint);
  SetNeedsDisplay();
}

void UINavigationBar::SetTranslucent(bool translucent) {
  translucent_ = translucent;
  SetNeedsDisplay();
}

std::shared_ptr<UIView> UINavigationBar::ItemView(const std::shared_ptr<UIBarButtonItem>& item) {
  if (!item) return nullptr;
  // The destructor takes the observer back, so it may hold `this`.
  shownBarItems_.emplace_back(item, item->AddChangeObserver([this] { Rebuild(); }));
  if (item->CustomView()) return item->CustomView();
  return MakeView<UIBarButtonItemView>(item);
}

void UINavigationBar::ForgetShownBarItems() {
  for (const auto& [item, token] : shownBarItems_) item->RemoveChangeObserver(token);
  shownBarItems_.clear();
}

void UINavigationBar::Rebuild() {
  for (auto* view : {static_cast<UIView*>(backButton_.get()), static_cast<UIView*>(titleLabel_.get()),
                     titleView_.get(), leftView_.get(), rightView_.get()}) {
    // A view is only detached while it is still this bar's subview, so a title or custom view that
    // has since been moved into another superview is not pulled out of it.
    if (view && view->Superview() == this) view->RemoveFromSuperview();
  }
  // The old bar items' observers are dropped before the new ItemView calls register new ones, so
  // each shown item is heard once.
  ForgetShownBarItems();
  backButton_.reset();
  titleLabel_.reset();
  titleView_.reset();
  leftView_.reset();
  rightView_.reset();
  UINavigationItem* top = TopItem();
  // With no top item the bar shows only its background.
  if (!top) {
    SetNeedsLayout();
    return;
  }
  if (top->TitleView()) {
    titleView_ = top->TitleView();
    AddSubview(titleView_);
  } else {
    titleLabel_ = MakeView<UILabel>();
    titleLabel_->SetText(top->Title());
    titleLabel_->SetFont(UIFont::BoldSystemFontOfSize(20));
    titleLabel_->SetTextColor(UIColor::WhiteColor());
    titleLabel_->SetShadowColor(UIColor::FromWhiteAlpha(0, 0.5));
    titleLabel_->SetShadowOffset({0, -1});
    titleLabel_->SetBackgroundColor(nullptr);
    titleLabel_->SetOpaque(false);
    titleLabel_->SetTextAlignment(UITextAlignment::Center);
    AddSubview(titleLabel_);
  }
  if (top->LeftBarButtonItem()) {
    leftView_ = ItemView(top->LeftBarButtonItem());
    AddSubview(leftView_);
  } else if (BackItem() && !top->HidesBackButton()) {
    backButton_ = MakeView<UINavigationBackButton>(BackItem()->BackButtonTitle());
    UINavigationBar* self = this;
    backButton_->AddTarget(UIControlEventTouchUpInside, [self](UIControl&) {
      // The handler is read at tap time, so a later SetBackButtonHandler, including the clearing
      // done by the navigation controller's destructor, still takes effect.
      if (self->backHandler_) self->backHandler_();
    });
    AddSubview(backButton_);
  }
  if (top->RightBarButtonItem()) {
    rightView_ = ItemView(top->RightBarButtonItem());
    AddSubview(rightView_);
  }
  SetNeedsLayout();
}

void UINavigationBar::LayoutSubviews() {
  const CGRect b = Bounds();
  // Item views span the bar's height; custom views and the back button keep their own.
  const auto place = [&](UIView& view, CGFloat x, CGFloat width, bool custom) {
    const CGFloat height = custom ? view.Frame().Height() : b.Height();
    view.SetFrame({std::floor(x), std::floor(b.MidY() - height / 2), width, height});
  };
  CGFloat left = b.MinX() + kMargin;
  CGFloat right = b.MaxX() - kMargin;
  const UINavigationItem* top = TopItem();
  if (backButton_) {
    const CGSize natural = backButton_->SizeThatFits({});
    // For example, on a 320-point bar the button is capped at 128 points however long its title
    // is, and the title is truncated when it is drawn.
    const CGFloat width = std::min(natural.Width, std::floor(b.Width() * kBackButtonShare));
    // The frame is set first so that place, which treats the button as custom, can read its
    // height.
    backButton_->SetFrame({0, 0, width, natural.Height});
    place(*backButton_, left, width, true);
    left += width + kGap;
  } else if (leftView_) {
    const bool custom = top->LeftBarButtonItem()->CustomView() != nullptr;
    // Custom views keep their current width, while item views are asked for their width at the
    // bar's height.
    const CGFloat width = custom ? leftView_->Frame().Width() : leftView_->SizeThatFits({0, b.Height()}).Width;
    place(*leftView_, left, width, custom);
    left += width + kGap;
  }
  if (rightView_) {
    const bool custom = top->RightBarButtonItem()->CustomView() != nullptr;
    const CGFloat width = custom ? rightView_->Frame().Width() : rightView_->SizeThatFits({0, b.Height()}).Width;
    place(*rightView_, right - width, width, custom);
    right -= width + kGap;
  }
  // The room is clamped to 0 when the side views overlap.
  const CGFloat room = std::max<CGFloat>(right - left, 0);
  UIView* title = titleView_ ? titleView_.get() : titleLabel_.get();
  if (!title) return;
  const CGFloat wanted = titleView_ ? titleView_->Frame().Width() : titleLabel_->SizeThatFits({room, b.Height()}).Width;
  const CGFloat width = std::min(wanted, room);
  // Centred on the bar when it fits there, else as near as the items allow.
  const CGFloat x = std::clamp(b.MidX() - width / 2, left, right - width);
  place(*title, x, width, titleView_ != nullptr);
}

void UINavigationBar::DrawRect(const CGRect&) {
  auto* context = UIGraphicsGetCurrentContext();
  // A background colour of its own replaces the style's gradient.
  if (!context || BackgroundColor()) return;
  DrawBarBackground(*context, Bounds(), barStyle_, tint_, translucent_, UIBarEdge::Bottom);
}

void UINavigationBar::SetBackgroundColor(UIColorPtr color) {
  UIView::SetBackgroundColor(std::move(color));
  SetNeedsDisplay();
}

}  // namespace UIKit
