/*
 * Builds and lays out one album row: the constructor makes the art view, title label and
 * disclosure button and picks the first picture, and LayoutSubviews makes the single art request
 * and places all three views each time it runs. Art that arrives later comes back through
 * UpdatedImage. That asks the loader again for the address it is given and replaces the picture
 * only when the loader returns one.
 */
#include "Melodeck/Screens/MusicSectionView.h"

#include "Melodeck/Screens/AlbumArtLoader.h"
#include "Melodeck/Screens/DefaultAlbumImage.h"
#include "Melodeck/Screens/ScreenTexts.h"
#include "Platform/UIKit/UIControl.h"

namespace Melodeck {

MusicSectionView::MusicSectionView(UIKit::ViewKey key, const UIKit::CGRect& frame, std::string title,
                                   std::string artUrl, bool noArt, DisclosureCallback disclosure)
    : TapableView(key, frame), artUrl_(std::move(artUrl)), noArt_(noArt) {
  artView_ = UIKit::MakeView<UIKit::UIImageView>(UIKit::CGRect(0, 0, kArtSize, kArtSize));
  artView_->SetImage(noArt_ ? NoArtImage() : DefaultAlbumImage());
  titleLabel_ = UIKit::MakeView<UIKit::UILabel>(UIKit::CGRect(0, 0, 100, 20));
  titleLabel_->SetText(std::move(title));
  disclosureButton_ = UIKit::UIButton::FromType(UIKit::UIButtonType::DetailDisclosure);
  if (disclosure) {
    // The lambda captures this, so the callback receives the row that owns the button; without a
    // callback the button is still shown but does nothing when touched.
    disclosureButton_->AddTarget(UIKit::UIControlEventTouchDown, [this, disclosure](UIKit::UIControl&) { disclosure(*this); });
  }
  AddSubview(artView_);
  AddSubview(titleLabel_);
  AddSubview(disclosureButton_);
}

const UIKit::UIImagePtr& MusicSectionView::NoArtImage() {
  static const UIKit::UIImagePtr image = UIKit::UIImage::FromBundle(ScreenTexts::NoArtAlbumImage);
  return image;
}

void MusicSectionView::LayoutSubviews() {
  TapableView::LayoutSubviews();
  // artLoaded_ is set before the request, so each view asks the loader only once however often
  // layout runs; a null answer leaves the default picture.
  if (!artLoaded_ && !noArt_ && !artUrl_.empty()) {
    artLoaded_ = true;
    auto art = AlbumArtLoader::GetImage(artUrl_, ArtListenerOf(*this));
    artView_->SetImage(art ? std::move(art) : DefaultAlbumImage());
  }
  const UIKit::CGFloat width = Bounds().Size.Width;
  const UIKit::CGFloat height = Bounds().Size.Height;
  const UIKit::CGSize art = artView_->Frame().Size;
  artView_->SetFrame(UIKit::CGRect(5, (height - art.Height) / 2, art.Width, art.Height));
  const UIKit::CGSize button = disclosureButton_->Frame().Size;
  // Places the button from the right edge: with a 320-wide row and a 22-wide button it starts at
  // 320 - 30 - 22 = 268, and the label runs from 85 (5 + 75 + 5) for 268 - 5 - 85 = 178 points.
  const UIKit::CGFloat buttonX = width - 30 - button.Width;
  disclosureButton_->SetFrame(UIKit::CGRect(buttonX, (height - button.Height) / 2, button.Width, button.Height));
  const UIKit::CGFloat labelX = 5 + art.Width + 5;
  const UIKit::CGFloat labelHeight = titleLabel_->Frame().Size.Height;
  titleLabel_->SetFrame(UIKit::CGRect(labelX, (height - labelHeight) / 2, buttonX - 5 - labelX, labelHeight));
}

void MusicSectionView::UpdatedImage(const std::string& address) {
  if (auto art = AlbumArtLoader::GetImage(address, ArtListenerOf(*this))) artView_->SetImage(std::move(art));
}

}  // namespace Melodeck
