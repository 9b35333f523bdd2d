#pragma once
// A library description in JSON, for tests that need an exact library:
//
//   {
//     "library_state": 1,                      optional, the first state number (default 1)
//     "songs": [
//       {"id": "s1",                            required, unique
//        "title": "...", "artist": "...", "artist_key": "...",
//        "album_artist": "...", "album_artist_key": "...", "album": "...", "genre": "...",
//        "duration_ms": 215000, "track": 1, "play_count": 0, "rating": 0,
//        "art": "absolute" | "scheme-relative" | "none",   default "absolute"
//        "art_url": "...",                      used as it stands (overrides "art")
//        "file": "relative/path.mp3",           a file inside the data folder, or
//        "seconds": 2.5}                        a tone file of that length (default: --song-seconds)
//     ],
//     "playlists": [{"id": "p1", "title": "...", "songs": ["s1", "s2"]}]
//   }
//
// Member names follow the protocol's song object where they share a meaning.
// Every member but a song's "id" is optional; a song without "artist" gets an
// empty artist name. Unknown members are errors, so a misspelt key never
// passes silently.

#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "tools/music-service/LibraryData.h"
#include "tools/music-service/SongFilePool.h"

namespace LocalService {

class LibraryFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws LibraryFileError naming the first problem.
LibraryData ParseLibraryDescription(std::string_view text, SongFilePool& files, double songSeconds);
LibraryData LoadLibraryFile(const std::string& path, SongFilePool& files, double songSeconds);

// One song object of the description (also what the control endpoint takes).
SongInput ParseSongDescription(const nlohmann::json& song, SongFilePool& files, double songSeconds);

}  // namespace LocalService
