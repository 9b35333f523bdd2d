/*
 * Keeps the badge's picture, text and frame in step: SetValue turns the count into the label's
 * text and picks the stretched picture or none, then Resize measures that text in the bold font
 * and sizes both the button and its label. The label is built once in the constructor; later calls
 * change only its text and frame.
 */
#include "QuorvelsLib/NavIconBadge.h"

#include <algorithm>
#include <cmath>

#include "Platform/UIKit/UIStringDrawing.h"
#include "QuorvelsLib/NavLauncherImages.h"

namespace QuorvelsLib {

using UIKit::CGFloat;

NavIconBadge::NavIconBadge(UIKit::ViewKey key)
    : UIButton(key), font_(UIKit::UIFont::BoldSystemFontOfSize(FontSize)), label_(UIKit::MakeView<UIKit::UILabel>()) {
  label_->SetFont(font_);
  label_->SetTextColor(UIKit::UIColor::WhiteColor());
  label_->SetBackgroundColor(UIKit::UIColor::ClearColor());
  label_->SetTextAlignment(UIKit::UITextAlignment::Center);
  label_->SetUserInteractionEnabled(false);
  AddSubview(label_);
}

UIKit::UIImagePtr NavIconBadge::BadgeImage() { return NavLauncherImages::BadgeImage(); }

CGFloat NavIconBadge::BadgeHeight() { return BadgeImage()->Size().Height; }

void NavIconBadge::SetValue(int count, bool keepLeft) {
  count_ = count;
  keepLeft_ = keepLeft;
  if (count < 1) {
    SetBackgroundImage(nullptr);
    text_.clear();
  } else {
    SetBackgroundImage(BadgeImage()->StretchableImage(12, 0));
    text_ = std::to_string(count);
  }
  label_->SetText(text_);
  // The edge that must stay put is passed in, so a count going from 9 to 100 widens the badge
  // leftwards, or rightwards with keep-left.
  Resize(keepLeft_ ? Frame().X() : Frame().MaxX(), Frame().Y());
}

void NavIconBadge::Resize(CGFloat x, CGFloat y) {
  const UIKit::CGSize size = UIKit::SizeWithFont(text_, *font_);
  textWidth_ = size.Width;
  textHeight_ = size.Height;
  const CGFloat imageWidth = BadgeImage()->Size().Width;
  // Text 27.6 wide rounds to 28, and adding 20 gives 48; a narrow one-digit text stays at the
  // picture's width instead.
  badgeWidth_ = static_cast<int>(std::max<CGFloat>(std::nearbyint(textWidth_) + 20, imageWidth));
  if (!keepLeft_) x -= badgeWidth_;
  const CGFloat height = BadgeHeight();
  SetFrame({x, y, CGFloat(badgeWidth_), height});
  label_->SetFrame({(badgeWidth_ - textWidth_ + 1) / 2, 0, textWidth_, height - 7.1});
}

}  // namespace QuorvelsLib
