#include "Melodeck/Playback/LocalSongFile.h"

#include <system_error>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Core/Model/SongFilePath.h"

namespace Melodeck {

std::optional<std::filesystem::path> LocalSongFile(const Song& song) {
  std::error_code error;
  if (song.IsDownloaded) {
    auto offline = SongFilePath(AppState::OfflineFolder(), song);
    if (std::filesystem::is_regular_file(offline, error)) return offline;
  }
  if (song.IsCached) {
    auto cached = SongFilePath(AppState::CacheFolder(), song);
    if (std::filesystem::is_regular_file(cached, error)) return cached;
  }
  return std::nullopt;
}

}  // namespace Melodeck
