#pragma once
// Puts a finished download into the offline folder.
//
// A file already at the offline name is one no row vouches for (the song
// would have been played from it): one a crash left between the copy and the
// row's update, perhaps cut short, or one kept from another account's
// library. When it holds the download's bytes it is kept as it is; any other
// is replaced whole: the copy is made beside it and renamed over it, so a
// reader of the old file reads it to its end and a crash leaves the old file
// or the new one, never a mix.
//
// Threads: any; the caller owns both files for the call.

#include <filesystem>

namespace Melodeck {

// Throws std::system_error (std::filesystem::filesystem_error) when the copy
// cannot be made; `offlineFile` is then as it was.
void PlaceOfflineCopy(const std::filesystem::path& download, const std::filesystem::path& offlineFile);

}  // namespace Melodeck
