/*
 * Finds an album row by exact title and album artist id, returning the first match or null.
 */
#include "Melodeck/Database/AlbumLookup.h"

#include <string>

#include "Melodeck/Records/Album.h"
#include "Melodeck/Mapper/SQLiteConnection.h"

namespace Melodeck {

std::shared_ptr<Album> FindAlbum(SQLite::SQLiteConnection& database, std::string_view title,
                                 std::int32_t albumArtistId) {
  using SQLite::Col;
  // Both conditions sit in one query, which the Album_Title_ArtistId index serves.
  return database.Table<Album>()
      .Where(Col(&Album::Title) == std::string(title) && Col(&Album::ArtistId) == albumArtistId)
      .FirstOrDefault();
}

}  // namespace Melodeck
