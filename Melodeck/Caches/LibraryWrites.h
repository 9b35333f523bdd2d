#pragma once
// What one committed batch of library writes did to the tables behind the
// list caches (songs, artists, albums, genres), so that the caches can merge
// it instead of reading the tables again (see IncrementalRows).
//
// The rows are the objects exactly as they were stored; their texts and
// numbers never change afterwards (they are shared with the caches from then
// on, which keep views of their texts).

#include <memory>
#include <vector>

#include "Melodeck/Records/Album.h"
#include "Melodeck/Records/Artist.h"
#include "Melodeck/Records/Genre.h"
#include "Melodeck/Records/Song.h"

namespace Melodeck {

// The rows of one table a batch inserted or updated.
template <typename Record>
struct RowWrites {
  std::vector<std::shared_ptr<Record>> Rows;
  // Set when some of Rows were updated rather than inserted, so an older
  // version of them may already be in a cache.
  bool HasUpdates = false;

  void Add(std::shared_ptr<Record> row, bool inserted) {
    Rows.push_back(std::move(row));
    HasUpdates = HasUpdates || !inserted;
  }
};

struct LibraryWrites {
  RowWrites<Song> Songs;
  RowWrites<Artist> Artists;
  RowWrites<Album> Albums;
  RowWrites<Genre> Genres;
};

}  // namespace Melodeck
