/*
 * Builds the 200 x 44 title view from two centred bold labels: the artist in light grey at the top
 * and the song title in white below it, added last so it lies over the artist.
 */
#include "Melodeck/Screens/PlayerTitleView.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

namespace Melodeck {
namespace {

std::shared_ptr<UIKit::UILabel> MakeLabel(const UIKit::CGRect& frame, const UIKit::UIColorPtr& color) {
  auto label = UIKit::MakeView<UIKit::UILabel>(frame);
  label->SetFont(UIKit::UIFont::BoldSystemFontOfSize(13));
  label->SetTextAlignment(UIKit::UITextAlignment::Center);
  label->SetTextColor(color);
  label->SetBackgroundColor(UIKit::UIColor::ClearColor());
  label->SetShadowColor(UIKit::UIColor::DarkGrayColor());
  // The negative y offset draws the dark grey shadow one point above the text.
  label->SetShadowOffset({0, -1});
  return label;
}

}  // namespace

PlayerTitleView::PlayerTitleView(UIKit::ViewKey key)
    : UIView(key, {{0, 0}, {200, 44}}),
      title_(MakeLabel({{0, 20}, {200, 20}}, UIKit::UIColor::WhiteColor())),
      artist_(MakeLabel({{0, 2}, {200, 20}}, UIKit::UIColor::LightGrayColor())) {
  SetBackgroundColor(UIKit::UIColor::ClearColor());
  SetAutoresizesSubviews(true);
  // Flexible margins on every side keep the view centred when the bar resizes it.
  SetAutoresizingMask(UIKit::UIViewAutoresizingFlexibleLeftMargin | UIKit::UIViewAutoresizingFlexibleRightMargin |
                      UIKit::UIViewAutoresizingFlexibleTopMargin | UIKit::UIViewAutoresizingFlexibleBottomMargin);
  AddSubview(artist_);
  AddSubview(title_);
}

}  // namespace Melodeck
