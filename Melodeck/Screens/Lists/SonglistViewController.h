#pragma once
// The songs of one album (or all of an artist's), one genre or one
// playlist, pushed from a list screen (the songs tab, the whole library, is
// SongViewController): one section of SongElement rows in
// the order the play queue plays them (SongLists), captioned with the
// album title, genre name or playlist name. A tap on a row plays the same
// list from that song. The list is read once, when the screen is made.
//
// Made with the For... makers (std::make_shared inside); main thread only.
// The album and playlist lists take the library database's monitor.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Records/Playlist.h"
#include "Melodeck/Screens/Lists/BaseDialogViewController.h"

namespace Melodeck {

class SonglistViewController : public BaseDialogViewController {
 public:
  using PlayFrom = std::function<void(const std::shared_ptr<Song>& song)>;

  // The songs of album `albumId`, whoever sings them, or every song artist
  // `artistId` sings by title with SongLists::kAllAlbums (SongLists::OfAlbum).
  static std::shared_ptr<SonglistViewController> ForAlbum(std::int32_t tabIndex, std::string title,
                                                          std::int32_t artistId, std::int32_t albumId);
  static std::shared_ptr<SonglistViewController> ForGenre(std::int32_t tabIndex, std::string genreName,
                                                          std::int32_t genreId);
  static std::shared_ptr<SonglistViewController> ForPlaylist(std::int32_t tabIndex,
                                                             const std::shared_ptr<Playlist>& playlist);

  // Use the makers; public for std::make_shared. `play` plays the list from
  // the song it is given.
  SonglistViewController(std::int32_t tabIndex, std::string title, const SongList& songs, PlayFrom play);

  // The tab of the screen that opened this one (only kept).
  std::int32_t TabIndex() const noexcept { return tabIndex_; }

 private:
  const std::int32_t tabIndex_;
};

}  // namespace Melodeck
