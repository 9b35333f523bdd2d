#pragma once
// One row of the playlist table.

#include <cstdint>
#include <string>

#include "Melodeck/Mapper/FieldList.h"

namespace Melodeck {

class Playlist {
 public:
  std::int32_t Id = 0;   // assigned on insert
  std::string RemoteId;  // the playlist's identifier at the service: the import's match key
  std::string Name;      // sort key of the playlists list
  bool SourceFlag = false;
  bool AvailableOffline = false;

  SQLITE_TABLE(Playlist, SQLITE_COLUMN(Id, SQLite::PrimaryKeyAttribute(), SQLite::AutoIncrementAttribute()),
               SQLITE_COLUMN(RemoteId, SQLite::IndexedAttribute()), SQLITE_COLUMN(Name), SQLITE_COLUMN(SourceFlag),
               SQLITE_COLUMN(AvailableOffline))
};

}  // namespace Melodeck
