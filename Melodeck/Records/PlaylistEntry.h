#pragma once
// One row linking a song to a playlist.

#include <cstdint>
#include <string>

#include "Melodeck/Mapper/FieldList.h"

namespace Melodeck {

class PlaylistEntry {
 public:
  std::int32_t Id = 0;  // 0 until inserted; assigned by the database
  std::int32_t PlaylistId = 0;
  std::string PlaylistRemoteId;
  std::string SongId;
  bool Flag = false;
  std::int32_t Position = 0;  // the entry's place in its playlist
  std::string EntryId;        // the entry's own identifier at the service

  SQLITE_TABLE(PlaylistEntry,
               SQLITE_COLUMN(Id, SQLite::PrimaryKeyAttribute(), SQLite::AutoIncrementAttribute()),
               SQLITE_COLUMN(PlaylistId, SQLite::IndexedAttribute()), SQLITE_COLUMN(PlaylistRemoteId),
               SQLITE_COLUMN(SongId), SQLITE_COLUMN(Flag), SQLITE_COLUMN(Position), SQLITE_COLUMN(EntryId))
};

}  // namespace Melodeck
