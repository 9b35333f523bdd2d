#pragma once
// Stands in for the platform's tab bar item: the title, image and tag a tab
// bar shows for one controller (UIViewController::TabBarItem). The image is
// drawn as a shape (its alpha), grey or lit by selection. The bar showing
// the item hears about its changes. Main thread only.

#include <functional>
#include <string>

#include "Platform/UIKit/UIImage.h"

namespace UIKit {

class UITabBarItem {
 public:
  UITabBarItem(std::string title, UIImagePtr image, int tag)
      : title_(std::move(title)), image_(std::move(image)), tag_(tag) {}

  const std::string& Title() const noexcept { return title_; }
  void SetTitle(std::string title);
  const UIImagePtr& Image() const noexcept { return image_; }
  void SetImage(UIImagePtr image);
  int Tag() const noexcept { return tag_; }
  void SetTag(int tag) noexcept { tag_ = tag; }

  // For the bar that shows the item.
  void SetChangeObserver(std::function<void()> observer) { changed_ = std::move(observer); }

 private:
  void Changed() const {
    if (changed_) changed_();
  }

  std::string title_;
  UIImagePtr image_;
  int tag_;
  std::function<void()> changed_;
};

}  // namespace UIKit
