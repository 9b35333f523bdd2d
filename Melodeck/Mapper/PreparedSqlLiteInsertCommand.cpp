/*
 * Runs one insert text many times from a single compiled statement, which is prepared on first use
 * and rebound for each record. Each run binds the given columns in order, steps once, and resets
 * the statement whether it succeeded or threw, so it stays reusable. Dispose finalizes the
 * statement, and the next run prepares it again.
 */
#include "Melodeck/Mapper/PreparedSqlLiteInsertCommand.h"

#include "Platform/Foundation/Log.h"
#include "Melodeck/Mapper/SQLiteConnection.h"

namespace SQLite {

PreparedSqlLiteInsertCommand::PreparedSqlLiteInsertCommand(SQLiteConnection& connection, std::string commandText)
    : connection_(&connection), commandText_(std::move(commandText)) {}

void PreparedSqlLiteInsertCommand::Prepare() {
  if (!connection_->IsOpen()) {
    throw SQLiteException::Create(SQLite3::Result::Error, "Cannot create commands from unopened database");
  }
  statement_ = SQLite3::Prepare(connection_->Handle(), commandText_);
}

int PreparedSqlLiteInsertCommand::ExecuteNonQuery(const void* record,
                                                  std::span<const TableMapping::Column* const> columns) {
  if (connection_->TraceStatements()) Foundation::Log("Executing: ", commandText_);
  if (!statement_) Prepare();
  int index = 1;
  for (const TableMapping::Column* column : columns) column->Bind(statement_, index++, record);
  int rc = sqlite3_step(statement_);
  if (rc == SQLITE_DONE) {
    int changes = sqlite3_changes(connection_->Handle());
    sqlite3_reset(statement_);
    return changes;
  }
  // The message is read before the reset so that it is the step's error text.
  std::string message = SQLite3::ErrorMessage(connection_->Handle());
  sqlite3_reset(statement_);
  throw SQLiteException::Create(static_cast<SQLite3::Result>(rc), message);
}

void PreparedSqlLiteInsertCommand::Dispose() noexcept {
  if (statement_) {
    sqlite3_finalize(statement_);
    statement_ = nullptr;
  }
}

}  // namespace SQLite
