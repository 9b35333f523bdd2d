#pragma once
// The art address of a song's album, as the player shows it: the library
// database's lookup behind a song's kept address (Song::KeptArtUrl).

#include <string>

namespace Melodeck {

class Song;

// The art address of the song's album at 320 points: the one `song` keeps,
// else looked up under the library database's monitor (taken and released
// here) and then kept by the song; "" when the album is unknown (looked up
// again next time). Threads may ask at once: each may look it up, the first
// kept wins. Throws what the database throws.
std::string SongArtUrl(const Song& song);

}  // namespace Melodeck
