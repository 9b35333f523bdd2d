#pragma once
// One row of SQLite's table_info pragma: what CreateTable reads to find the
// columns an existing table lacks. Members are named like the pragma's columns.

#include <cstdint>
#include <string>

#include "Melodeck/Mapper/FieldList.h"

namespace SQLite {

struct SQLiteConnectionInfo {
  std::int32_t cid = 0;
  std::string name;
  std::string type;
  std::int32_t notnull = 0;
  std::string dflt_value;
  std::int32_t pk = 0;

  SQLITE_TABLE(SQLiteConnectionInfo, SQLITE_COLUMN(cid), SQLITE_COLUMN(name), SQLITE_COLUMN(type),
               SQLITE_COLUMN(notnull), SQLITE_COLUMN(dflt_value), SQLITE_COLUMN(pk))
};

}  // namespace SQLite
