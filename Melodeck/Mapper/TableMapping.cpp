/*
 * Builds a mapping's column lists, writes its insert text, and keeps one prepared insert command
 * per extra clause for reuse until ReleaseStatements disposes them.
 */
#include "Melodeck/Mapper/TableMapping.h"

#include "Melodeck/Mapper/Orm.h"
#include "Melodeck/Mapper/PreparedSqlLiteInsertCommand.h"

namespace SQLite {

TableMapping::TableMapping(std::type_index mappedType, std::string_view tableName,
                           std::vector<std::unique_ptr<Column>> columns)
    : mappedType_(mappedType), tableName_(tableName), ownedColumns_(std::move(columns)) {
  for (const auto& column : ownedColumns_) {
    columns_.push_back(column.get());
    // With several key columns the last one seen wins for both pointers; only a column that is
    // both auto-increment and primary key gets the row id written back.
    if (column->IsAutoIncrement() && column->IsPrimaryKey()) autoIncrementKey_ = column.get();
    if (column->IsPrimaryKey()) primaryKey_ = column.get();
    // Auto-increment columns are never bound, so SQLite supplies their value.
    if (!column->IsAutoIncrement()) insertColumns_.push_back(column.get());
  }
}

TableMapping::~TableMapping() = default;

const TableMapping::Column* TableMapping::FindColumn(std::string_view name) const noexcept {
  for (const Column* column : columns_) {
    if (column->Name() == name) return column;
  }
  return nullptr;
}

std::string TableMapping::InsertText(std::string_view extraClause) const {
  std::string names;
  std::string marks;
  for (const Column* column : insertColumns_) {
    if (!names.empty()) {
      names += ',';
      marks += ',';
    }
    names += Orm::Quote(column->Name());
    marks += '?';
  }
  // For example, clause "OR IGNORE" with columns a and b gives INSERT OR IGNORE INTO t(a,b) VALUES
  // (?,?), with the names passed through Orm::Quote.
  return "INSERT " + std::string(extraClause) + " INTO " + Orm::Quote(tableName_) + "(" + names + ") VALUES (" +
         marks + ")";
}

PreparedSqlLiteInsertCommand& TableMapping::InsertCommand(SQLiteConnection& connection, std::string_view extraClause) {
  // The transparent comparator looks up the clause without copying it; a copy is made only when
  // the command is first created.
  auto found = insertCommands_.find(extraClause);
  if (found == insertCommands_.end()) {
    auto command = std::make_unique<PreparedSqlLiteInsertCommand>(connection, InsertText(extraClause));
    found = insertCommands_.emplace(std::string(extraClause), std::move(command)).first;
  }
  return *found->second;
}

void TableMapping::ReleaseStatements() noexcept {
  for (auto& [clause, command] : insertCommands_) command->Dispose();
}

}  // namespace SQLite
