#pragma once
// Where a song can be read without downloading it: its offline copy when it
// has one, else its complete stream-cache file of this run. Only files that
// are really there count.
//
// Threads: any; it reads the song's flags and asks the file system.

#include <filesystem>
#include <optional>

namespace Melodeck {

class Song;

std::optional<std::filesystem::path> LocalSongFile(const Song& song);

}  // namespace Melodeck
