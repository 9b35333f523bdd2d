#include "Melodeck/Records/SongFilePath.h"

#include "Platform/Foundation/FileInFolder.h"

namespace Melodeck {

std::filesystem::path SongFilePath(const std::filesystem::path& folder, const Song& song) {
  // FileName() is always one plain name, so this never throws.
  return Foundation::FileInFolder(folder, song.FileName());
}

}  // namespace Melodeck
