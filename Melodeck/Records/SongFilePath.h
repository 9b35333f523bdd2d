#pragma once
// The one way to build the path of a song's file (stream cache, offline
// copy): the folder joined with Song::FileName() through FileInFolder.
// FileName() is always a single name that stays inside the folder whatever
// the service's identifier holds.

#include <filesystem>

#include "Melodeck/Records/Song.h"

namespace Melodeck {

std::filesystem::path SongFilePath(const std::filesystem::path& folder, const Song& song);

}  // namespace Melodeck
