/*
 * Picks a local file a song can be read from, preferring the offline copy to the cache file. The
 * one-argument form only supplies AppState's folders.
 */
#include "Melodeck/Playback/LocalSongFile.h"

#include <system_error>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Records/SongFilePath.h"

namespace Melodeck {
namespace {

// File system errors, such as a missing folder, count as the file not being there instead of
// throwing.
bool IsThere(const std::filesystem::path& file) {
  std::error_code error;
  return std::filesystem::is_regular_file(file, error);
}

}  // namespace

std::optional<std::filesystem::path> LocalSongFile(const Song& song, const std::filesystem::path& offlineFile,
                                                   const std::filesystem::path& cacheFile) {
  if (song.IsDownloaded && IsThere(offlineFile)) return offlineFile;
  if (song.IsCached && IsThere(cacheFile)) return cacheFile;
  return std::nullopt;
}

std::optional<std::filesystem::path> LocalSongFile(const Song& song) {
  return LocalSongFile(song, SongFilePath(AppState::OfflineFolder(), song), SongFilePath(AppState::CacheFolder(), song));
}

}  // namespace Melodeck
