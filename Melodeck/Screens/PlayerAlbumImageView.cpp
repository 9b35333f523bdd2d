/*
 * Builds the art view and its mirrored copy and fetches a song's art through the shared loader.
 * Every picture goes through SetImage, which updates both image views and, under
 * IsSystemMajorVersion, the now-playing record's artwork. The loader's callback reloads the
 * current song's art, not the address it reports.
 */
#include "Melodeck/Screens/PlayerAlbumImageView.h"

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Core/Orm/SongArtUrl.h"
#include "Melodeck/Screens/AlbumArtLoader.h"
#include "Melodeck/Screens/DefaultAlbumImage.h"
#include "Melodeck/Screens/IsSystemMajorVersion.h"
#include "Platform/MediaPlayer/MPNowPlayingInfoCenter.h"
#include "Platform/UIKit/UIColor.h"

namespace Melodeck {
namespace {

std::shared_ptr<UIKit::UIImageView> MakeImageView(const UIKit::CGRect& frame) {
  auto view = UIKit::MakeView<UIKit::UIImageView>(frame);
  view->SetContentMode(UIKit::UIViewContentMode::ScaleAspectFit);
  return view;
}

}  // namespace

// The art fills the top 320 x 320 points; the copy starts 2 points lower and is flipped by the
// transform below, and both scale to fit without distortion.
PlayerAlbumImageView::PlayerAlbumImageView(UIKit::ViewKey key)
    : TapableView(key, {{0, 0}, {320, 480}}),
      art_(MakeImageView({{0, 0}, {320, 320}})),
      reflection_(MakeImageView({{0, 2}, {320, 320}})) {
  SetBackgroundColor(UIKit::UIColor::ClearColor());
  reflection_->SetAlpha(1);
  // Mirrored about its own middle and moved down 290 points, so it starts
  // just under the art.
  reflection_->SetTransform(UIKit::CGAffineTransform(1, 0, 0, -1, 0, 290));
  AddSubview(reflection_);
  AddSubview(art_);
}

void PlayerAlbumImageView::LoadArt(const std::string& address) {
  if (address.empty()) {
    SetImage(DefaultAlbumImage());
    return;
  }
  const auto self = std::dynamic_pointer_cast<PlayerAlbumImageView>(SharedView());
  UIKit::UIImagePtr image = AlbumArtLoader::GetImage(address, self);
  if (!image) {
    SetImage(DefaultAlbumImage());
    return;
  }
  // The desktop's media controls show the art from its cache file.
  SetImage(std::move(image), AlbumArtLoader::CacheFile(address));
}

void PlayerAlbumImageView::SetImage(UIKit::UIImagePtr image, std::filesystem::path file) {
  if (AppState::IsSystemMajorVersion()) {
    artwork_ = std::make_shared<const MediaPlayer::MPMediaItemArtwork>(image, std::move(file));
    auto& center = MediaPlayer::MPNowPlayingInfoCenter::DefaultCenter();
    // Starts from the record as it stands, or from an empty one, and replaces only the artwork, so
    // the title, artist and queue fields written by the player screen stay.
    MediaPlayer::MPNowPlayingInfo info = center.NowPlayingInfo().value_or(MediaPlayer::MPNowPlayingInfo{});
    info.Artwork = artwork_;
    center.SetNowPlayingInfo(std::move(info));
  }
  image_ = std::move(image);
  art_->SetImage(image_);
  reflection_->SetImage(image_);
}

void PlayerAlbumImageView::UpdatedImage(const std::string& /*address*/) {
  // With no current song the picture is left as it is.
  if (const auto song = AppState::CurrentSong()) LoadArt(SongArtUrl(*song));
}

}  // namespace Melodeck
