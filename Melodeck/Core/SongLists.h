#pragma once
// The song lists that a list screen shows and the play queue plays, built in
// one place so the queue always plays what the list shows.
//
// Threads: any. The album and playlist lists read the library database under
// its monitor (taken and released inside); the genre list reads the
// AllSongs cache snapshot. Database errors propagate.

#include <cstdint>

#include "Melodeck/Core/AppState.h"

namespace Melodeck {

class Playlist;

class SongLists {
 public:
  SongLists() = delete;

  // Passed as the album id: every song of the artist.
  static constexpr std::int32_t kAllAlbums = -1;

  // The songs of one album, whoever sings them (`artistId`, the album's
  // artist, is not needed for it), by track number as text (so track 10
  // comes before track 2), or with kAllAlbums every song the artist sings
  // by title. Both in the user's collation, stable.
  static SongList OfAlbum(std::int32_t artistId, std::int32_t albumId);

  // The songs of AllSongs in the genre, by title in the user's collation.
  static SongList OfGenre(std::int32_t genreId);

  // The songs the playlist's entries list, in the service's order (entry
  // position, then entry key). The entries are found by both of the
  // playlist's identifiers, which are bound as parameters.
  static SongList OfPlaylist(const Playlist& playlist);
};

}  // namespace Melodeck
