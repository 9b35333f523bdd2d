/*
 * Builds a launcher icon's views. The badge is made once, in the constructor, and each Layout call
 * adds a fresh image button and title label. Touches on the badge or the image button go through
 * Touched to the page's launcher.
 */
#include "QuorvelsLib/NavIcon.h"

#include <algorithm>

#include "Platform/Foundation/Contracts.h"
#include "Platform/UIKit/UILabel.h"
#include "QuorvelsLib/IconGraphics.h"
#include "QuorvelsLib/NavLauncher.h"
#include "QuorvelsLib/NavPage.h"

namespace QuorvelsLib {

using UIKit::CGFloat;

NavIcon::NavIcon(UIKit::ViewKey key) : UIView(key), badge_(UIKit::MakeView<NavIconBadge>()) {
  SetBackgroundColor(UIKit::UIColor::ClearColor());
  SetOpaque(false);
  badge_->AddTarget(UIKit::UIControlEventTouchDown, [this](UIKit::UIControl&) { Touched(); });
  badge_->SetValue(0, false);
}

void NavIcon::Layout(CGFloat x, CGFloat y) {
  const auto subviews = Subviews();
  // Layout rebuilds from scratch, so the earlier button, label and badge are removed first;
  // without this, repeated calls would stack duplicates.
  for (const auto& subview : subviews) subview->RemoveFromSuperview();
  SetFrame({x, y, width_, height_});
  // The image fits inside the padding with the title line under it.
  const CGFloat titleHeight = TitleFontSize + 4;
  // Example: a 60 x 80 icon gives titleHeight 15 and min(60, 65) - 10 = 50. The floor of 1 keeps
  // tiny icons from asking for a zero or negative image size.
  const CGFloat side = std::max<CGFloat>(std::min(width_, height_ - titleHeight) - 2 * Padding, 1);
  if (image_) {
    UIKit::UIImagePtr shown = IconGraphics::ScaleImage({side, side}, image_, keepsProportions_);
    if (roundsImage_) shown = IconGraphics::MakeRoundedImage(shown);
    auto button = UIKit::MakeView<UIKit::UIButton>();
    button->SetImage(shown);
    const UIKit::CGSize size = shown->Size();
    button->SetFrame({(width_ - size.Width) / 2, Padding, size.Width, size.Height});
    button->AddTarget(UIKit::UIControlEventTouchDown, [this](UIKit::UIControl&) { Touched(); });
    AddSubview(button);
  }
  auto title = UIKit::MakeView<UIKit::UILabel>(UIKit::CGRect(0, Padding + side + 2, width_, titleHeight));
  title->SetBackgroundColor(UIKit::UIColor::ClearColor());
  title->SetTextColor(UIKit::UIColor::WhiteColor());  // on the launcher's dark ground
  title->SetText(title_);
  title->SetFont(UIKit::UIFont::SystemFontOfSize(TitleFontSize));
  title->SetTextAlignment(UIKit::UITextAlignment::Center);
  AddSubview(title);
  badge_->Resize(badge_->KeepsLeft() ? badge_->Frame().X() : width_, 0);
  AddSubview(badge_);
}

void NavIcon::Touched() {
  Foundation::AssertMainThread();
  // Does nothing while the icon is on no page or its page has no launcher.
  if (page_ && page_->Launcher()) page_->Launcher()->OpenFromIcon(*this);
}

}  // namespace QuorvelsLib
