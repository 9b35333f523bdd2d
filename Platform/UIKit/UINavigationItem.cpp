/*
 * Stores what a navigation bar shows for one item and calls the single change observer after each
 * setter stores a value. SetTitle and SetHidesBackButton skip the call when the value is
 * unchanged, while the bar-item and title-view setters always call it.
 */
#include "Platform/UIKit/UINavigationItem.h"

namespace UIKit {
namespace {

// The back button's text for an item without a title.
constexpr const char* kDefaultBackTitle = "Back";

}  // namespace

// With no observer set this does nothing, so an item changed before any bar takes it stays silent.
void UINavigationItem::Changed() const {
  if (changed_) changed_();
}

void UINavigationItem::SetTitle(std::string title) {
  if (title == title_) return;
  title_ = std::move(title);
  Changed();
}

void UINavigationItem::SetTitleView(std::shared_ptr<UIView> view) {
  titleView_ = std::move(view);
  Changed();
}

void UINavigationItem::SetHidesBackButton(bool hides, bool) {
  if (hides == hidesBackButton_) return;
  hidesBackButton_ = hides;
  Changed();
}

void UINavigationItem::SetLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool) {
  left_ = std::move(item);
  Changed();
}

void UINavigationItem::SetRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool) {
  right_ = std::move(item);
  Changed();
}

void UINavigationItem::SetBackBarButtonItem(std::shared_ptr<UIBarButtonItem> item) {
  back_ = std::move(item);
  Changed();
}

// Falls back in three steps: a back item with a non-empty title wins, then this item's own title,
// then the default text. For example, title "Inbox" and no back item gives "Inbox"; an empty title
// and no back item gives the default.
std::string UINavigationItem::BackButtonTitle() const {
  if (back_ && !back_->Title().empty()) return back_->Title();
  return title_.empty() ? kDefaultBackTitle : title_;
}

}  // namespace UIKit
