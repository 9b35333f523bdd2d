#pragma once
// The albums of one artist, pushed from the artists tab: a MusicSectionView
// row per album (art, title) and, when the artist has no album or more than
// one, a first row for all the artist's songs. A tap on a row opens its
// song list (SonglistViewController, tab index 0); its disclosure button
// opens the song pop-up (Play, Add to playlist, the offline switch of the
// album or, on the all-songs row, the artist, and Remove; the all-songs row's
// Remove does nothing, an album's asks first and, once the service has
// removed the songs, removes the row and reloads the artists, albums and
// songs tabs). The albums are read once, when the screen is made, under the
// library database's monitor; a row shows the albums tab's cached record of
// its album where the cache has one, so both screens share its offline flag.
//
// Made by ForArtist (the rows hold the screen weakly); main thread only.

#include <memory>

#include "Melodeck/Records/Album.h"
#include "Melodeck/Records/Artist.h"
#include "Melodeck/Screens/Lists/BaseDialogViewController.h"
#include "Melodeck/Screens/Lists/MusicSectionView.h"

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
  void ShowAlbumsOf(const std::shared_ptr<Artist>& artist);
  // The pop-up of `row` for the artist's songs (no album) or the album's.
  void ShowRowPopUp(MusicSectionView& row, const std::shared_ptr<Artist>& artist, const std::shared_ptr<Album>& album);
  void PopUpAction(int index, const std::shared_ptr<Artist>& artist, const std::shared_ptr<Album>& album,
                   const std::weak_ptr<UIKit::UIView>& row);
  void RemoveAlbum(const std::shared_ptr<Album>& album, const std::weak_ptr<UIKit::UIView>& row);
};

}  // namespace Melodeck
