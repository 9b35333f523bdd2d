/*
 * Builds the SQL text for table definitions: each column's declared type, its full column
 * declaration, and identifiers wrapped in double quotes. ColumnDeclaration joins the other two,
 * and the connection uses it both for CREATE TABLE and for ADD COLUMN.
 */
#include "Melodeck/Mapper/Orm.h"

namespace SQLite {

std::string Orm::SqlTypeName(const TableMapping::Column& column) {
  switch (column.DeclaredType()) {
    case SqlType::Integer:
      return "integer";
    case SqlType::BigInt:
      return "bigint";
    case SqlType::Float:
      return "float";
    case SqlType::Varchar:
      return "varchar(" + std::to_string(column.MaxLength()) + ")";
    case SqlType::DateTime:
      return "datetime";
    case SqlType::Blob:
      return "blob";
  }
  return {};
}

std::string Orm::ColumnDeclaration(const TableMapping::Column& column) {
  std::string decl = Quote(column.Name()) + " " + SqlTypeName(column) + " ";
  if (column.IsPrimaryKey()) decl += "PRIMARY KEY ";
  if (column.IsAutoIncrement()) decl += "AUTOINCREMENT ";
  if (!column.IsNullable()) decl += "NOT NULL ";
  if (!column.Collation().empty()) decl += "COLLATE " + column.Collation() + " ";
  return decl;
}

// Doubling an inner quote keeps it from ending the identifier, so a"b becomes "a""b".
std::string Orm::Quote(std::string_view name) {
  std::string quoted;
  quoted.reserve(name.size() + 2);
  quoted += '"';
  for (char c : name) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  quoted += '"';
  return quoted;
}

}  // namespace SQLite
