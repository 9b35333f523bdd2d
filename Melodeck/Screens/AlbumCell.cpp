/*
 * Fills an albums-list row from an Album, then swaps in the art when the loader reports it. A
 * report counts only if it matches the address the row asked for last.
 */
#include "Melodeck/Screens/AlbumCell.h"

#include "Melodeck/Screens/AlbumArtLoader.h"
#include "Melodeck/Screens/DefaultAlbumImage.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"

namespace Melodeck {

AlbumCell::AlbumCell(UIKit::ViewKey key, std::string reuseIdentifier)
    : UIKit::UITableViewCell(key, UIKit::UITableViewCellStyle::Subtitle, std::move(reuseIdentifier)) {
  SetSelectionStyle(UIKit::UITableViewCellSelectionStyle::None);
  SetAccessoryType(UIKit::UITableViewCellAccessoryType::DetailDisclosureButton);
}

void AlbumCell::UpdateCell(const Album& album) {
  TextLabel()->SetText(album.Title);
  artUrl_ = album.GetArtUrl(kArtSize);
  // A null image (the album has no art, or the loader has none yet) shows the default picture
  // until UpdatedImage brings the art.
  UIKit::UIImagePtr art = artUrl_.empty() ? nullptr : AlbumArtLoader::GetImage(artUrl_, ArtListenerOf(*this));
  ImageView()->SetImage(art ? std::move(art) : DefaultAlbumImage());
  if (const auto& detail = DetailTextLabel()) detail->SetText(album.ArtistName);
}

void AlbumCell::UpdatedImage(const std::string& address) {
  // Art for an address this reused row no longer shows is dropped. An empty address never matches,
  // so albums without art ignore every report.
  if (address.empty() || address != artUrl_) return;
  if (auto art = AlbumArtLoader::GetImage(address, ArtListenerOf(*this))) ImageView()->SetImage(std::move(art));
}

}  // namespace Melodeck
