#pragma once
// SQL text of table definitions: declared types and column declarations.

#include <string>
#include <string_view>

#include "Melodeck/Mapper/TableMapping.h"

namespace SQLite {

struct Orm {
  // "integer", "bigint", "float", "varchar(140)", "datetime" or "blob".
  static std::string SqlTypeName(const TableMapping::Column& column);
  // "\"Name\" type " then, each followed by a space, PRIMARY KEY,
  // AUTOINCREMENT, NOT NULL and COLLATE x as they apply.
  static std::string ColumnDeclaration(const TableMapping::Column& column);
  // `name` in double quotes, inner double quotes doubled.
  static std::string Quote(std::string_view name);
};

}  // namespace SQLite
