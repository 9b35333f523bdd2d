#pragma once
// The library of the end-to-end road: 1,000 songs served in pages of 100,
// each a 3 s tone whose listed duration is 3 s, with artist, album, genre
// and title names beyond ASCII (accents, German sharp s, Cyrillic, Japanese,
// Greek), and two playlists.

#include <cstddef>
#include <string>

#include "tests/support/MusicServiceFixture.h"

namespace MelodeckTest {

inline constexpr std::size_t kRoadSongs = 1000;

// The library description (tools/music-service's format).
std::string RoadLibrary();
// The service options that serve it.
MusicServiceOptions RoadService();

}  // namespace MelodeckTest
