#pragma once
// The player's album art: the picture at the top with its mirror image
// below it, over the whole screen (it also hosts the detail strip). Taps
// are reported through TapableView.
//
// Every picture it shows goes through SetImage, which also hands it to the
// now-playing record, so the record's artwork always belongs to the song
// the screen names. Art not loaded yet shows the default picture; when it
// arrives the loader (which holds this view weakly) calls UpdatedImage and
// the current song's art is asked for again. The default picture is the one
// the album cells and song lists show (DefaultAlbumImage). Main thread only; made only in
// a std::shared_ptr (it hands itself to the loader).

#include <filesystem>
#include <memory>
#include <string>

#include "Melodeck/Screens/IAlbumArtListener.h"
#include "Platform/MediaPlayer/MPMediaItemArtwork.h"
#include "Platform/UIKit/UIImageView.h"
#include "QuorvelsLib/TapableView.h"

namespace Melodeck {

class PlayerAlbumImageView : public QuorvelsLib::TapableView, public IAlbumArtListener {
 public:
  PlayerAlbumImageView(UIKit::ViewKey key);

  const UIKit::UIImagePtr& Image() const noexcept { return image_; }
  const std::shared_ptr<UIKit::UIImageView>& ArtImageView() const noexcept { return art_; }
  const std::shared_ptr<UIKit::UIImageView>& ReflectionImageView() const noexcept { return reflection_; }
  // The artwork last handed to the now-playing record; null before.
  const std::shared_ptr<const MediaPlayer::MPMediaItemArtwork>& Artwork() const noexcept { return artwork_; }

  // Shows the art at `address`: the default picture for an empty address
  // or while the loader has nothing yet.
  virtual void LoadArt(const std::string& address);
  // `file`: where the image was read from, when it has a file.
  void SetImage(UIKit::UIImagePtr image, std::filesystem::path file = {});
  // Reloads the current song's art, whatever address arrived.
  void UpdatedImage(const std::string& address) override;

 private:
  UIKit::UIImagePtr image_;
  std::shared_ptr<UIKit::UIImageView> art_;
  std::shared_ptr<UIKit::UIImageView> reflection_;
  std::shared_ptr<const MediaPlayer::MPMediaItemArtwork> artwork_;
};

}  // namespace Melodeck
