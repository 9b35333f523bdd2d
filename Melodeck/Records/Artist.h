#pragma once
// One row of the artist table.

#include <cstdint>
#include <string>

#include "Melodeck/Mapper/FieldList.h"

namespace Melodeck {

class Artist {
 public:
  std::int32_t Id = 0;  // assigned by the database on insert
  std::string Name;     // display name; sort key of the artists list
  std::string NameKey;  // the service's second form of the name: the import's match key
  std::string SectionKey;
  bool AvailableOffline = false;

  SQLITE_TABLE(Artist, SQLITE_COLUMN(Id, SQLite::PrimaryKeyAttribute(), SQLite::AutoIncrementAttribute()),
               SQLITE_COLUMN(Name), SQLITE_COLUMN(NameKey, SQLite::IndexedAttribute()), SQLITE_COLUMN(SectionKey),
               SQLITE_COLUMN(AvailableOffline))
};

}  // namespace Melodeck
