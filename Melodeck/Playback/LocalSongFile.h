#pragma once
// Where a song can be read without downloading it: its offline copy when it
// is downloaded and the file is there, else its stream-cache file of this run
// when it is cached and the file is there. Only files that are really there
// count; nullopt means the song must download.
//
// Threads: any; it reads the song's flags and asks the file system.

#include <filesystem>
#include <optional>

namespace Melodeck {

class Song;

// The choice between the song's two possible files, wherever they lie (the
// player asks its host for them).
std::optional<std::filesystem::path> LocalSongFile(const Song& song, const std::filesystem::path& offlineFile,
                                                   const std::filesystem::path& cacheFile);

// The same over AppState's offline and cache folders.
std::optional<std::filesystem::path> LocalSongFile(const Song& song);

}  // namespace Melodeck
