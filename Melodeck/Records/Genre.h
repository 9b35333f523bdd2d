#pragma once
// One row of the genre table.

#include <cstdint>
#include <string>

#include "Melodeck/Mapper/FieldList.h"

namespace Melodeck {

class Genre {
 public:
  std::int32_t Id = 0;  // assigned on insert; Song::GenreId refers to it
  std::string Name;     // sort key; the import's match key
  std::string SectionKey;
  bool AvailableOffline = false;

  SQLITE_TABLE(Genre, SQLITE_COLUMN(Id, SQLite::PrimaryKeyAttribute(), SQLite::AutoIncrementAttribute()),
               SQLITE_COLUMN(Name, SQLite::IndexedAttribute()), SQLITE_COLUMN(SectionKey),
               SQLITE_COLUMN(AvailableOffline))
};

}  // namespace Melodeck
