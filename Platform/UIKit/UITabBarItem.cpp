/*
 * Setters that store a new title or image and then tell the observing bar. An unchanged title
 * sends nothing, but a new image always notifies.
 */
#include "Platform/UIKit/UITabBarItem.h"

#include "Platform/Foundation/Contracts.h"

namespace UIKit {

void UITabBarItem::SetTitle(std::string title) {
  Foundation::AssertMainThread();
  if (title == title_) return;
  title_ = std::move(title);
  Changed();
}

void UITabBarItem::SetImage(UIImagePtr image) {
  Foundation::AssertMainThread();
  image_ = std::move(image);
  Changed();
}

}  // namespace UIKit
