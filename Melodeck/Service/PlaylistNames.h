#pragma once
// What one read of the playlists named: the service identifiers of the
// playlists and, for each entry, its playlist's service identifier with the
// entry's own. Filled by the playlists read, read by the removal of what it
// did not name (LibraryEditStore::RemoveUnnamedPlaylists). One thread.

#include <set>
#include <string>
#include <utility>

namespace Melodeck {

struct PlaylistNames {
  std::set<std::string> Playlists;
  std::set<std::pair<std::string, std::string>> Entries;
};

}  // namespace Melodeck
