#pragma once
// Finding an album row the way the library tells albums apart: by title and
// album artist. Two artists' albums of one title are two rows, so whatever is
// done to one album (its songs removed, added to a playlist) never reaches
// the other artist's songs.

#include <cstdint>
#include <memory>
#include <string_view>

namespace SQLite {
class SQLiteConnection;
}

namespace Melodeck {

class Album;

// The first album whose Title is `title` and whose ArtistId is
// `albumArtistId`; null when there is none. Call with the library
// database's monitor held (the connection is LibraryDatabase::Instance()'s).
// Throws what the database throws.
std::shared_ptr<Album> FindAlbum(SQLite::SQLiteConnection& database, std::string_view title,
                                 std::int32_t albumArtistId);

}  // namespace Melodeck
