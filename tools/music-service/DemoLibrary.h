#pragma once
// A made-up library of any size for the demo, tests and benchmarks: artists,
// albums, genres and playlists with names as real libraries have them
// (letters beyond ASCII, quotes, a very long title, a song without a title, an
// artist name with a trailing space, a compilation, and one album title shared
// by two artists), realistic durations, and album art of three address forms.
//
// The same count always gives the same library. Songs share a few tone files
// from the pool, so 100,000 songs cost no more disk than 200.

#include <cstdint>

#include "tools/music-service/LibraryData.h"
#include "tools/music-service/SongFilePool.h"

namespace LocalService {

// `songSeconds` is the length of the tone files (the songs' durations in the
// listing are realistic, minutes long, independent of it).
LibraryData MakeDemoLibrary(std::uint32_t songCount, SongFilePool& files, double songSeconds);

}  // namespace LocalService
