#include "Platform/UIKit/UITabBarItem.h"

namespace UIKit {

void UITabBarItem::SetTitle(std::string title) {
  if (title == title_) return;
  title_ = std::move(title);
  Changed();
}

void UITabBarItem::SetImage(UIImagePtr image) {
  image_ = std::move(image);
  Changed();
}

}  // namespace UIKit
