/*
 * A bar item made from a system item, a title, an image or a custom view. Setters store the value
 * and call every change observer, registered under a token, so the bars showing the item can
 * update; Trigger runs the item's handler when it is enabled. DisplayTitle gives a system item's
 * own text in place of the title.
 */
#include "Platform/UIKit/UIBarButtonItem.h"

#include <vector>

#include "Platform/Foundation/Contracts.h"

namespace UIKit {

UIBarButtonItem::UIBarButtonItem(UIBarButtonSystemItem item, Handler handler)
    : systemItem_(item), handler_(std::move(handler)) {
  // Done and Save take the Done style, the two spaces keep the member's default style, and every
  // other system item is Bordered.
  if (item == UIBarButtonSystemItem::Done || item == UIBarButtonSystemItem::Save) {
    style_ = UIBarButtonItemStyle::Done;
  } else if (item != UIBarButtonSystemItem::FlexibleSpace && item != UIBarButtonSystemItem::FixedSpace) {
    style_ = UIBarButtonItemStyle::Bordered;
  }
}

UIBarButtonItem::UIBarButtonItem(std::string title, UIBarButtonItemStyle style, Handler handler)
    : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}

UIBarButtonItem::UIBarButtonItem(UIImagePtr image, UIBarButtonItemStyle style, Handler handler)
    : image_(std::move(image)), style_(style), handler_(std::move(handler)) {}

// No handler is given here, so Trigger does nothing for a custom-view item.
UIBarButtonItem::UIBarButtonItem(std::shared_ptr<UIView> customView) : customView_(std::move(customView)) {}

std::string UIBarButtonItem::DisplayTitle() const {
  // Only items made from a system item skip title_; among them only the six listed return text,
  // spaces and the others an empty string.
  if (!systemItem_) return title_;
  switch (*systemItem_) {
    case UIBarButtonSystemItem::Done: return "Done";
    case UIBarButtonSystemItem::Cancel: return "Cancel";
    case UIBarButtonSystemItem::Edit: return "Edit";
    case UIBarButtonSystemItem::Save: return "Save";
    case UIBarButtonSystemItem::Undo: return "Undo";
    case UIBarButtonSystemItem::Redo: return "Redo";
    default: return {};
  }
}

int UIBarButtonItem::AddChangeObserver(std::function<void()> observer) {
  // Tokens count up from nextObserver_, so each observer gets its own key in observers_.
  const int token = nextObserver_++;
  observers_.emplace(token, std::move(observer));
  return token;
}

void UIBarButtonItem::Changed() {
  // Copies: a bar hearing the change may remove or add observers.
  std::vector<std::function<void()>> observers;
  // Observers run in token order, that is, the order they were added.
  for (const auto& [token, observer] : observers_) observers.push_back(observer);
  for (const auto& observer : observers) observer();
}

void UIBarButtonItem::SetTitle(std::string title) {
  Foundation::AssertMainThread();
  title_ = std::move(title);
  Changed();
}

void UIBarButtonItem::SetImage(UIImagePtr image) {
  Foundation::AssertMainThread();
  image_ = std::move(image);
  Changed();
}

void UIBarButtonItem::SetStyle(UIBarButtonItemStyle style) {
  style_ = style;
  Changed();
}

void UIBarButtonItem::SetWidth(CGFloat width) {
  width_ = width;
  Changed();
}

void UIBarButtonItem::SetEnabled(bool enabled) {
  Foundation::AssertMainThread();
  enabled_ = enabled;
  Changed();
}

void UIBarButtonItem::SetCustomView(std::shared_ptr<UIView> view) {
  Foundation::AssertMainThread();
  customView_ = std::move(view);
  Changed();
}

void UIBarButtonItem::SetTintColor(UIColorPtr tint) {
  tint_ = std::move(tint);
  Changed();
}

void UIBarButtonItem::Trigger() {
  Foundation::AssertMainThread();
  // A disabled item or one without a handler ignores the trigger.
  if (!enabled_ || !handler_) return;
  // A copy: the handler may replace itself.
  const Handler handler = handler_;
  handler(*this);
}

}  // namespace UIKit
