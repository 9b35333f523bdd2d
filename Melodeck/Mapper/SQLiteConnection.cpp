/*
 * Owns one SQLite database handle and everything compiled on it: the statement cache, the table
 * mappings and their insert statements. Close finalizes all of these before closing the handle.
 * Schema, record and transaction operations build SQL text with Orm and run it through Execute or
 * the cache. Execute can time each statement and keep a running total. The connection mirrors
 * SQLite's transaction state in inTransaction_ and reads it back from autocommit whenever a
 * transaction statement fails.
 */
#include "Melodeck/Mapper/SQLiteConnection.h"

#include <mutex>

#include "Melodeck/Mapper/NotSupportedException.h"
#include "Melodeck/Mapper/Orm.h"
#include "Melodeck/Mapper/PreparedSqlLiteInsertCommand.h"
#include "Melodeck/Mapper/SQLiteConnectionInfo.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Log.h"

namespace SQLite {
namespace {

// Multi-thread mode must be chosen before SQLite is first used; later calls
// are refused by SQLite and ignored here.
void ConfigureLibraryOnce() {
  static std::once_flag once;
  // call_once runs the setting once per process, even when several connections open at the same
  // time.
  std::call_once(once, [] { sqlite3_config(static_cast<int>(SQLite3::ConfigOption::MultiThread)); });
}

}  // namespace

SQLiteConnection::SQLiteConnection(std::string databasePath, Access access)
    : databasePath_(std::move(databasePath)) {
  ConfigureLibraryOnce();
  sqlite3* handle = nullptr;
  // A read-only open never creates a missing file; a read-write open creates it if it is absent.
  const int flags = access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  int rc = sqlite3_open_v2(databasePath_.c_str(), &handle, flags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite may hand back a handle even when opening fails, so its message is read before the
    // handle is closed.
    std::string detail = SQLite3::ErrorMessage(handle);
    sqlite3_close(handle);
    throw SQLiteException::Create(static_cast<SQLite3::Result>(rc),
                                  "Could not open database file: " + databasePath_ + " (" + detail + ")");
  }
  handle_ = handle;
  open_ = true;
  // The timeout is set after open_ is true, because SetBusyTimeout applies it only to an open
  // handle.
  SetBusyTimeout(std::chrono::milliseconds(100));
}

SQLiteConnection::~SQLiteConnection() { Close(); }

void SQLiteConnection::Dispose() { Close(); }

void SQLiteConnection::Close() noexcept {
  if (!open_ || !handle_) return;
  // The mappings' insert statements and the cache are finalized first; otherwise sqlite3_close_v2
  // would keep the database alive until they were.
  for (auto& [type, mapping] : mappings_) mapping->ReleaseStatements();
  statements_.Clear();
  sqlite3_close_v2(handle_);
  handle_ = nullptr;
  open_ = false;
  inTransaction_ = false;
}

void SQLiteConnection::SetBusyTimeout(std::chrono::milliseconds timeout) {
  busyTimeout_ = timeout;
  if (open_ && handle_) sqlite3_busy_timeout(handle_, static_cast<int>(timeout.count()));
}

StatementCache& SQLiteConnection::Statements() {
  EnsureOpen();
  return statements_;
}

void SQLiteConnection::EnsureOpen() const {
  if (!open_ || !handle_) {
    throw SQLiteException::Create(SQLite3::Result::Error, "Cannot create commands from unopened database");
  }
}

TableMapping& SQLiteConnection::RegisterMapping(std::type_index type, std::unique_ptr<TableMapping> mapping) {
  // emplace keeps an existing entry, so registering a type twice returns the first mapping and
  // drops the new one.
  return *mappings_.emplace(type, std::move(mapping)).first->second;
}

SQLiteCommand SQLiteConnection::CreateCommand(std::string sql, std::vector<Value> arguments) {
  EnsureOpen();
  SQLiteCommand command(*this, std::move(sql));
  for (Value& argument : arguments) command.Bind(std::move(argument));
  return command;
}

int SQLiteConnection::Execute(std::string sql, std::vector<Value> arguments) {
  SQLiteCommand command = CreateCommand(std::move(sql), std::move(arguments));
  if (!timeStatements_) return command.ExecuteNonQuery();
  auto started = Foundation::CurrentClock().Now();
  int changes = command.ExecuteNonQuery();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Foundation::CurrentClock().Now() - started).count();
  elapsedMilliseconds_ += ms;
  // Example: runs of 700 ms and 800 ms log 1.5 s total after the second.
  Foundation::Log("Finished in ", ms, " ms (", static_cast<double>(elapsedMilliseconds_) / 1000.0, " s total)");
  return changes;
}

int SQLiteConnection::CreateTable(TableMapping& mapping) {
  bool known = false;
  // Each mapping is recorded once, however often its table is created.
  for (const TableMapping* created : createdTables_) known = known || created == &mapping;
  if (!known) createdTables_.push_back(&mapping);

  const std::string table = Orm::Quote(mapping.TableName());
  // SQLite compares table names without regard to case.
  const bool exists = ExecuteScalar<std::int32_t>(
                          "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                          mapping.TableName()) > 0;
  int count = 0;
  // An existing table only gains the columns the mapping has and the table lacks; nothing is
  // dropped or changed.
  if (exists) {
    AddMissingColumns(mapping);
  } else {
    std::string sql = "CREATE TABLE " + table + "(\n";
    bool first = true;
    for (const TableMapping::Column* column : mapping.Columns()) {
      if (!first) sql += ",\n";
      first = false;
      sql += Orm::ColumnDeclaration(*column);
    }
    sql += ")";
    Execute(std::move(sql));
    count = 1;
  }
  for (const TableMapping::Column* column : mapping.Columns()) {
    if (!column->IsIndexed()) continue;
    // Index names join table and column: table Song with column Title gives "Song_Title". IF NOT
    // EXISTS turns a repeat call into a no-op.
    count += Execute("CREATE INDEX IF NOT EXISTS " + Orm::Quote(mapping.TableName() + "_" + column->Name()) + " ON " +
                     table + "(" + Orm::Quote(column->Name()) + ")");
  }
  return count;
}

void SQLiteConnection::AddMissingColumns(TableMapping& mapping) {
  const auto existing = Query<SQLiteConnectionInfo>("PRAGMA table_info(" + Orm::Quote(mapping.TableName()) + ")");
  for (const TableMapping::Column* column : mapping.Columns()) {
    bool found = false;
    for (const auto& info : existing) found = found || info->name == column->Name();
    if (!found) {
      Execute("ALTER TABLE " + Orm::Quote(mapping.TableName()) + " ADD COLUMN " + Orm::ColumnDeclaration(*column));
    }
  }
}

int SQLiteConnection::InsertRecord(TableMapping& mapping, void* record, std::string_view extraClause) {
  // The insert command comes from the mapping for this clause, and the record's values bind to
  // parameters in InsertColumns order.
  int changes = mapping.InsertCommand(*this, extraClause).ExecuteNonQuery(record, mapping.InsertColumns());
  // An insert that an "OR IGNORE" clause dropped made no row: the last row
  // id is then an older insert's, which is neither this record's nor to be
  // taken out again.
  if (changes == 0) return changes;
  if (const TableMapping::Column* key = mapping.AutoIncrementKey()) {
    // This is the rowid SQLite gave the row just inserted, which an integer primary key column
    // aliases.
    const sqlite3_int64 rowId = sqlite3_last_insert_rowid(handle_);
    if (!key->SetRowId(record, rowId)) {
      // The row exists but its id cannot be handed back: take it out again
      // rather than leave a row the caller cannot name.
      Execute("DELETE FROM " + Orm::Quote(mapping.TableName()) + " WHERE rowid = ?", static_cast<std::int64_t>(rowId));
      throw SQLiteException::Create(SQLite3::Result::Mismatch, "the generated row id " + std::to_string(rowId) +
                                                                   " does not fit " + mapping.TableName() + "." +
                                                                   key->Name());
    }
  }
  return changes;
}

int SQLiteConnection::UpdateRecord(TableMapping& mapping, const void* record) {
  const TableMapping::Column* key = mapping.PrimaryKey();
  if (!key) throw NotSupportedException("Cannot update " + mapping.TableName() + ": it has no PK");
  // With only the key mapped there is no SET list to build, so no statement runs.
  if (mapping.Columns().size() == 1) return 0;  // nothing but the key to write
  std::string sql = "UPDATE " + Orm::Quote(mapping.TableName()) + " SET ";
  bool first = true;
  for (const TableMapping::Column* column : mapping.Columns()) {
    if (column == key) continue;
    if (!first) sql += ",";
    first = false;
    sql += Orm::Quote(column->Name()) + " = ?";
  }
  // Example: columns Id (the key), Title and Artist give UPDATE "Song" SET "Title" = ?,"Artist" =
  // ? WHERE "Id" = ?, with Title bound to 1, Artist to 2 and Id to 3. The binding loop below
  // follows the same order.
  sql += " WHERE " + Orm::Quote(key->Name()) + " = ? ";

  EnsureOpen();
  if (traceStatements_) Foundation::Log("Executing: ", sql);
  // Values are bound straight from the record through the cached statement, not copied into a
  // command's bindings.
  StatementCache::Lease lease = statements_.Acquire(handle_, sql);
  sqlite3_stmt* statement = lease.Statement();
  int index = 1;
  for (const TableMapping::Column* column : mapping.Columns()) {
    if (column != key) column->Bind(statement, index++, record);
  }
  key->Bind(statement, index, record);
  int rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE) {
    throw SQLiteException::Create(static_cast<SQLite3::Result>(rc), SQLite3::ErrorMessage(handle_));
  }
  return sqlite3_changes(handle_);
}

int SQLiteConnection::DeleteRecord(TableMapping& mapping, const void* record) {
  const TableMapping::Column* key = mapping.PrimaryKey();
  if (!key) throw NotSupportedException("Cannot delete " + mapping.TableName() + ": it has no PK");
  // The key's value is read from the record and bound as the only parameter.
  return Execute("DELETE FROM " + Orm::Quote(mapping.TableName()) + " WHERE " + Orm::Quote(key->Name()) + " = ?",
                 std::vector<Value>{key->GetValue(record)});
}

std::string SQLiteConnection::SelectByKeyText(const TableMapping& mapping) {
  const TableMapping::Column* key = mapping.PrimaryKey();
  if (!key) throw NotSupportedException("Cannot get " + mapping.TableName() + " by key: it has no PK");
  return "SELECT * FROM " + Orm::Quote(mapping.TableName()) + " WHERE " + Orm::Quote(key->Name()) + " = ?";
}

void SQLiteConnection::BeginTransaction() {
  // Transactions do not nest: a second begin while one is open does nothing.
  if (inTransaction_) return;
  Execute("BEGIN TRANSACTION");
  inTransaction_ = true;
}

void SQLiteConnection::Commit() {
  if (!inTransaction_) return;
  try {
    Execute("COMMIT");
  } catch (...) {
    SyncTransactionFlag();
    throw;
  }
  inTransaction_ = false;
}

void SQLiteConnection::Rollback() {
  if (!inTransaction_) return;
  SyncTransactionFlag();  // SQLite may already have rolled back after an error
  if (!inTransaction_) return;
  try {
    Execute("ROLLBACK");
  } catch (...) {
    SyncTransactionFlag();
    throw;
  }
  inTransaction_ = false;
}

void SQLiteConnection::RollbackAfterError() noexcept {
  try {
    // Any std::exception from Rollback is logged and not rethrown.
    Rollback();
  } catch (const std::exception& error) {
    Foundation::Log("Rollback failed: ", error.what());
  }
}

void SQLiteConnection::SyncTransactionFlag() noexcept {
  // sqlite3_get_autocommit returns 0 while a transaction is open; a closed connection counts as
  // having none.
  inTransaction_ = open_ && handle_ && sqlite3_get_autocommit(handle_) == 0;
}

}  // namespace SQLite
