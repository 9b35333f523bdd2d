#pragma once
// The insert statement a table mapping keeps compiled: imports insert by the
// thousand, so it is compiled once and then only rebound and reset.
//
// Owned by one TableMapping of one connection, used under that connection's
// lock, finalized by Dispose() (or the destructor) before the database closes.

#include <sqlite3.h>

#include <span>
#include <string>

#include "Melodeck/Mapper/TableMapping.h"

namespace SQLite {

class SQLiteConnection;

class PreparedSqlLiteInsertCommand {
 public:
  PreparedSqlLiteInsertCommand(SQLiteConnection& connection, std::string commandText);
  ~PreparedSqlLiteInsertCommand() { Dispose(); }
  PreparedSqlLiteInsertCommand(const PreparedSqlLiteInsertCommand&) = delete;
  PreparedSqlLiteInsertCommand& operator=(const PreparedSqlLiteInsertCommand&) = delete;

  const std::string& CommandText() const noexcept { return commandText_; }
  bool Initialized() const noexcept { return statement_ != nullptr; }

  // Binds the record's values of `columns` to parameters 1..n, runs the
  // statement once and returns the number of changed rows. Throws
  // SQLiteException with SQLite's result code and text (a constraint
  // violation keeps its own code); the statement is reset either way and the
  // next run works.
  int ExecuteNonQuery(const void* record, std::span<const TableMapping::Column* const> columns);

  void Dispose() noexcept;

 private:
  void Prepare();

  SQLiteConnection* connection_;
  std::string commandText_;
  sqlite3_stmt* statement_ = nullptr;
};

}  // namespace SQLite
