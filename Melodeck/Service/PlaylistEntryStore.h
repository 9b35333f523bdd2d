#pragma once
// Writing one playlist entry the service names, for the library import and
// the playlist edits alike.

#include <cstdint>
#include <string>

#include "Melodeck/Database/LibraryDatabase.h"

namespace Melodeck {

class PlaylistEntryStore {
 public:
  PlaylistEntryStore() = delete;

  // The entry of playlist `playlistId` (service identifier
  // `playlistRemoteId`) for song `songId` with the service's entry
  // identifier `entryId`: the stored row with all four, or a new one, given
  // `position`, flagged and written. The caller holds the monitor (`database`
  // came from its guard) and decides the transaction. Throws
  // SQLite::SQLiteException.
  static void Store(LibraryDatabase& database, std::int32_t playlistId, const std::string& playlistRemoteId,
                    const std::string& songId, const std::string& entryId, std::int32_t position);
};

}  // namespace Melodeck
