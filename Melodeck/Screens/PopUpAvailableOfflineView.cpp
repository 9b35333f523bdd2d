/*
 * Builds the offline row's label and switch, then on each layout centres both vertically, with the
 * label 10 points from the left and the switch's left edge 100 points from the right edge,
 * whatever the switch's width.
 */
#include "Melodeck/Screens/PopUpAvailableOfflineView.h"

#include "Melodeck/Screens/ScreenTexts.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "QuorvelsLib/GeometryExtensions.h"

namespace Melodeck {

PopUpView::MiniPopUp::AvailableOfflineView::AvailableOfflineView(UIKit::ViewKey key, const UIKit::CGRect& frame)
    : UIView(key, frame) {
  // Both children start with the row's full frame; LayoutSubviews later moves them and keeps their
  // size.
  const UIKit::CGRect rowFrame(frame.Origin.X, frame.Origin.Y, frame.Size.Width, PopUpView::kRowHeight);
  switch_ = UIKit::MakeView<UIKit::UISwitch>(rowFrame);
  label_ = UIKit::MakeView<UIKit::UILabel>(rowFrame);
  label_->SetTextColor(UIKit::UIColor::WhiteColor());
  label_->SetFont(UIKit::UIFont::BoldSystemFontOfSize(kLabelFontSize));
  label_->SetBackgroundColor(UIKit::UIColor::ClearColor());
  label_->SetText(std::string(ScreenTexts::PopUpOffline));
  AddSubview(label_);
  AddSubview(switch_);
}

void PopUpView::MiniPopUp::AvailableOfflineView::LayoutSubviews() {
  UIView::LayoutSubviews();
  const UIKit::CGSize size = Bounds().Size;
  const UIKit::CGFloat labelHeight = label_->Frame().Size.Height;
  const UIKit::CGFloat switchHeight = switch_->Frame().Size.Height;
  // Example: in a 50-high row with a 21-high label, the label's top is 50 / 2 - 21 / 2 = 14.5.
  label_->SetFrame(QuorvelsLib::GeometryExtensions::WithLocation(label_->Frame(), UIKit::CGFloat(10), size.Height / 2 - labelHeight / 2));
  // Example: in a 180-wide row the switch starts at x 180 - 100 = 80.
  switch_->SetFrame(QuorvelsLib::GeometryExtensions::WithLocation(switch_->Frame(), size.Width - kSwitchFromRight,
                                              size.Height / 2 - switchHeight / 2));
}

}  // namespace Melodeck
