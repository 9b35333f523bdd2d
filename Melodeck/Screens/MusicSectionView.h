#pragma once
// One large row of an artist's albums: the album art (75 x 75 at the left),
// the title beside it and a detail-disclosure button at the right, all
// vertically centred. A tap anywhere reports to the tapped handlers (the
// base's); the button's touch-down calls the disclosure callback.
//
// Art: with the no-art flag, the no-art picture (NoArtImage) stays. Else,
// with an address, the first layout asks the shared AlbumArtLoader (which
// holds this view weakly as its listener) and shows the shared default
// picture until the art is in; without one, the default picture stays.
//
// Life cycle: made with std::make_shared (the loader's listener is a share
// of this view). Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "Melodeck/Screens/IAlbumArtListener.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "QuorvelsLib/TapableView.h"

namespace Melodeck {

class MusicSectionView : public QuorvelsLib::TapableView, public IAlbumArtListener {
 public:
  static constexpr UIKit::CGFloat kArtSize = 75;
  using DisclosureCallback = std::function<void(MusicSectionView& view)>;

  // `artUrl` is fetched as it stands (Album::GetArtUrl has given it a scheme).
  MusicSectionView(UIKit::ViewKey key, const UIKit::CGRect& frame, std::string title, std::string artUrl, bool noArt,
                   DisclosureCallback disclosure);

  // The picture of a row marked as having no art: loaded once, null only
  // when it is missing from the program.
  static const UIKit::UIImagePtr& NoArtImage();

  const std::shared_ptr<UIKit::UIImageView>& ArtView() const noexcept { return artView_; }
  const std::shared_ptr<UIKit::UIButton>& DisclosureButton() const noexcept { return disclosureButton_; }
  const std::shared_ptr<UIKit::UILabel>& TitleLabel() const noexcept { return titleLabel_; }
  const std::string& ArtUrl() const noexcept { return artUrl_; }
  bool NoArt() const noexcept { return noArt_; }

  void LayoutSubviews() override;
  void UpdatedImage(const std::string& address) override;

 private:
  std::shared_ptr<UIKit::UIImageView> artView_;
  std::shared_ptr<UIKit::UIButton> disclosureButton_;
  std::shared_ptr<UIKit::UILabel> titleLabel_;
  std::string artUrl_;
  bool artLoaded_ = false;
  bool noArt_;
};

}  // namespace Melodeck
