#pragma once
// The albums of one artist, pushed from the artists tab: a MusicSectionView
// row per album (art, title) and, when the artist has no album or more than
// one, a first row for all the artist's songs. A tap on a row opens its
// song list (SonglistViewController, tab index 0). The albums are read once,
// when the screen is made, under the library database's monitor.
//
// Made by ForArtist (the rows hold the screen weakly); main thread only.

#include <memory>

#include "Melodeck/Core/Model/Artist.h"
#include "Melodeck/Screens/BaseDialogViewController.h"

namespace Melodeck {

class ArtistAlbumViewController : public BaseDialogViewController {
 public:
  // The row height of the album rows.
  static constexpr UIKit::CGFloat kRowHeight = 85;

  static std::shared_ptr<ArtistAlbumViewController> ForArtist(const std::shared_ptr<Artist>& artist);

  // Only ForArtist can make the key (std::make_shared needs a public
  // constructor).
  class Key {
    friend class ArtistAlbumViewController;
    Key() = default;
  };
  explicit ArtistAlbumViewController(Key) {}

 private:
  void ShowAlbumsOf(const Artist& artist);
};

}  // namespace Melodeck
