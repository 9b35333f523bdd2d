#pragma once
// What one committed batch of library writes did to the tables behind the
// list caches (songs, artists, albums, genres), so that the caches can merge
// it instead of reading the tables again (see IncrementalRows).
//
// The rows are the objects exactly as they were stored, and nothing changes
// them afterwards (they are shared with the caches from then on).

#include <memory>
#include <vector>

#include "Melodeck/Core/Model/Album.h"
#include "Melodeck/Core/Model/Artist.h"
#include "Melodeck/Core/Model/Genre.h"
#include "Melodeck/Core/Model/Song.h"

namespace Melodeck {

// The rows of one table a batch inserted or updated.
template <typename Record>
struct RowWrites {
  std::vector<std::shared_ptr<Record>> Rows;
  // Set when some of Rows were updated rather than inserted, so an older
  // version of them may already be in a cache.
  bool Replaces = false;

  void Add(std::shared_ptr<Record> row, bool inserted) {
    Rows.push_back(std::move(row));
    Replaces = Replaces || !inserted;
  }
};

struct LibraryWrites {
  RowWrites<Song> Songs;
  RowWrites<Artist> Artists;
  RowWrites<Album> Albums;
  RowWrites<Genre> Genres;
};

}  // namespace Melodeck
