/*
 * Builds the loading cover: an image filling the view with the spinner added after it, so the
 * spinner draws on top.
 */
#include "Melodeck/Screens/LoadingScreen.h"

#include "Melodeck/Screens/ScreenTexts.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIScreen.h"

namespace Melodeck {

using UIKit::CGFloat;

LoadingScreen::LoadingScreen(UIKit::ViewKey key) : UIView(key, UIKit::UIScreen::MainScreen().Bounds()) {
  const CGFloat width = Frame().Width();
  const CGFloat height = Frame().Height();
  indicator_ = UIKit::MakeView<UIKit::UIActivityIndicatorView>(UIKit::UIActivityIndicatorViewStyle::WhiteLarge);
  const UIKit::CGSize size = indicator_->Frame().Size;
  // Centres a 50-point box, shifts it 10 points right and down, and keeps the spinner's own size:
  // a 320-wide screen gives x = 145.
  indicator_->SetFrame({(width - 50) / 2 + 10, (height - 50) / 2 + 10, size.Width, size.Height});
  // Shown once a run: not kept in the bundle's cache after the screen goes.
  image_ = UIKit::MakeView<UIKit::UIImageView>(UIKit::UIImage::FromBundleUncached(ScreenTexts::LoadingImage));
  image_->SetFrame(Bounds());
  AddSubview(image_);
  AddSubview(indicator_);
  indicator_->StartAnimating();
}

}  // namespace Melodeck
