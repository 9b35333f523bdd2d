#pragma once
// The player's navigation-bar title: the artist above the song title, both
// small, bold and centred. Main thread only.

#include <memory>
#include <string>

#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIView.h"

namespace Melodeck {

class PlayerTitleView : public UIKit::UIView {
 public:
  PlayerTitleView(UIKit::ViewKey key);

  const std::shared_ptr<UIKit::UILabel>& TitleLabel() const noexcept { return title_; }
  const std::shared_ptr<UIKit::UILabel>& ArtistLabel() const noexcept { return artist_; }

 private:
  std::shared_ptr<UIKit::UILabel> title_;
  std::shared_ptr<UIKit::UILabel> artist_;
};

}  // namespace Melodeck
