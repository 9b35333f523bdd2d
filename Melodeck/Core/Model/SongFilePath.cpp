#include "Melodeck/Core/Model/SongFilePath.h"

namespace Melodeck {

std::filesystem::path SongFilePath(const std::filesystem::path& folder, const Song& song) {
  // FileName() is one plain component (never empty, ".", ".." or holding a
  // separator), so the join cannot leave the folder.
  return folder / song.FileName();
}

}  // namespace Melodeck
