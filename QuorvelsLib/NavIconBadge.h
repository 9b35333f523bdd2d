#pragma once
// The count badge of a launcher icon: the badge picture stretched to fit
// the count, the count centred on it in white bold. A count below 1 shows
// neither picture nor number. Main thread only.

#include <string>

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"

namespace QuorvelsLib {

class NavIconBadge : public UIKit::UIButton {
 public:
  static constexpr UIKit::CGFloat FontSize = 15;

  NavIconBadge(UIKit::ViewKey key);

  // The badge picture and its height.
  static UIKit::UIImagePtr BadgeImage();
  static UIKit::CGFloat BadgeHeight();

  int Value() const noexcept { return count_; }
  const std::string& Text() const noexcept { return text_; }
  int BadgeWidth() const noexcept { return badgeWidth_; }
  bool KeepsLeft() const noexcept { return keepLeft_; }
  const std::shared_ptr<UIKit::UILabel>& Label() const noexcept { return label_; }

  // Stores the count and the keep-left flag and resizes about the badge's
  // right edge (its left edge with keep-left).
  void SetValue(int count, bool keepLeft);
  // Fits the badge to its text: at least the picture's width; `x` is the
  // right edge unless keep-left is set, then the left edge.
  void Resize(UIKit::CGFloat x, UIKit::CGFloat y);

 private:
  UIKit::UIFontPtr font_;
  std::shared_ptr<UIKit::UILabel> label_;
  int count_ = 0;
  std::string text_;
  UIKit::CGFloat textWidth_ = 0;
  UIKit::CGFloat textHeight_ = 0;
  int badgeWidth_ = 0;
  bool keepLeft_ = false;
};

}  // namespace QuorvelsLib
