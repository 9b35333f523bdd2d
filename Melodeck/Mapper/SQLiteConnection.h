#pragma once
// A connection to one SQLite database file, and the mapper's operations on
// it: tables made from record types, inserts, updates, deletes, reads by key,
// raw SQL with bound arguments, typed table queries and transactions.
//
// Thread: the connection has no lock of its own and SQLite runs in
// multi-thread mode, so one connection is used by one thread at a time; the
// program's callers hold LibraryDatabase's monitor around every use.
// Records are passed by reference or as std::shared_ptr (a null pointer is
// "no record": the operation does nothing and returns 0). Errors are
// exceptions: SQLiteException for what SQLite reports, NotSupportedException
// and InvalidOperationException for what the mapper refuses.

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Melodeck/Mapper/FieldList.h"
#include "Melodeck/Mapper/InvalidOperationException.h"
#include "Melodeck/Mapper/RecordBlocks.h"
#include "Melodeck/Mapper/SQLiteCommand.h"
#include "Melodeck/Mapper/SQLiteException.h"
#include "Melodeck/Mapper/StatementCache.h"
#include "Melodeck/Mapper/TableMapping.h"
#include "Melodeck/Mapper/Value.h"

namespace SQLite {

template <Record T>
class TableQuery;

class SQLiteConnection {
 public:
  enum class Access {
    ReadWriteCreate,  // creates the file when missing
    ReadOnly,         // the file must exist; every write fails
  };

  // Opens the database file at `databasePath` as `access` says, with a busy
  // time-out of 100 ms. Throws SQLiteException; a failed open leaves no
  // handle behind.
  explicit SQLiteConnection(std::string databasePath, Access access = Access::ReadWriteCreate);
  virtual ~SQLiteConnection();
  SQLiteConnection(const SQLiteConnection&) = delete;
  SQLiteConnection& operator=(const SQLiteConnection&) = delete;

  // Closes the connection (see Close).
  virtual void Dispose();
  // Finalizes every statement the connection keeps, then closes the
  // database. Afterwards every operation throws SQLiteException.
  void Close() noexcept;

  const std::string& DatabasePath() const noexcept { return databasePath_; }
  sqlite3* Handle() const noexcept { return handle_; }
  bool IsOpen() const noexcept { return open_; }
  std::chrono::milliseconds BusyTimeout() const noexcept { return busyTimeout_; }
  // Applies at once on an open connection.
  void SetBusyTimeout(std::chrono::milliseconds timeout);
  // Execute() logs each statement's milliseconds and the running total.
  bool TimeStatements() const noexcept { return timeStatements_; }
  void SetTimeStatements(bool on) noexcept { timeStatements_ = on; }
  // Commands log their text and bound values before they run.
  bool TraceStatements() const noexcept { return traceStatements_; }
  void SetTraceStatements(bool on) noexcept { traceStatements_ = on; }
  bool IsInTransaction() const noexcept { return inTransaction_; }

  // T's mapping, made on first use.
  template <Record T>
  TableMapping& GetMapping();
  // The mappings CreateTable ran for, in first-call order.
  std::vector<const TableMapping*> CreatedTables() const { return createdTables_; }

  // Creates T's table, or adds the columns an existing one lacks (nothing is
  // dropped or retyped), then creates the indexes of indexed columns.
  // Returns 1 for a new table, 0 for an existing one, plus the indexes'
  // change counts. Any failure other than "the table exists" throws.
  template <Record T>
  int CreateTable() {
    return CreateTable(GetMapping<T>());
  }
  int CreateTable(TableMapping& mapping);

  // A command over `sql` with `arguments` bound by position.
  SQLiteCommand CreateCommand(std::string sql, std::vector<Value> arguments = {});
  template <SqlArgument... A>
  SQLiteCommand CreateCommand(std::string sql, const A&... arguments) {
    return CreateCommand(std::move(sql), std::vector<Value>{Value(arguments)...});
  }

  // Runs a statement that returns no rows; the number of changed rows.
  int Execute(std::string sql, std::vector<Value> arguments = {});
  template <SqlArgument... A>
  int Execute(std::string sql, const A&... arguments) {
    return Execute(std::move(sql), std::vector<Value>{Value(arguments)...});
  }
  // The rows of a raw query, read into new records of T by column name.
  template <Record T, SqlArgument... A>
  std::vector<std::shared_ptr<T>> Query(std::string sql, const A&... arguments) {
    return CreateCommand(std::move(sql), arguments...).template ExecuteQuery<T>();
  }
  template <Record T>
  std::vector<std::shared_ptr<T>> Query(std::string sql, std::vector<Value> arguments) {
    return CreateCommand(std::move(sql), std::move(arguments)).template ExecuteQuery<T>();
  }
  // The first column of the first row of a raw query.
  template <ColumnType V, SqlArgument... A>
  V ExecuteScalar(std::string sql, const A&... arguments) {
    return CreateCommand(std::move(sql), arguments...).template ExecuteScalar<V>();
  }

  // A query over T's table; nothing runs until it is counted or read.
  template <Record T>
  TableQuery<T> Table();

  // The record whose primary key equals `key`. Throws InvalidOperationException
  // when there is none, NotSupportedException when T has no primary key.
  template <Record T>
  std::shared_ptr<T> GetByKey(const Value& key) {
    auto rows = CreateCommand(SelectByKeyText(GetMapping<T>()), std::vector<Value>{key}).template ExecuteQuery<T>(1);
    if (rows.empty()) throw InvalidOperationException("no row of " + std::string(T::SQLiteTableName) + " has that key");
    return std::move(rows.front());
  }

  // Inserts the record ("INSERT <extraClause> INTO ..."); with an
  // auto-increment key the generated id is written back into the record
  // (a row id that does not fit the key throws SQLiteException and the row
  // is not kept). An insert the clause drops ("OR IGNORE") leaves the
  // record as it was. Returns the number of inserted rows.
  template <Record T>
  int Insert(T& record, std::string_view extraClause = {}) {
    return InsertRecord(GetMapping<T>(), &record, extraClause);
  }
  template <Record T>
  int Insert(const std::shared_ptr<T>& record, std::string_view extraClause = {}) {
    return record ? Insert(*record, extraClause) : 0;
  }
  // Inserts every record of `records` in one transaction and returns the sum
  // of the counts. Begins and commits a transaction only when none is open;
  // on failure rolls back the one it began (never the caller's) and rethrows.
  template <typename Range>
  int InsertAll(Range&& records);

  // Writes every non-key column of the row whose key equals the record's.
  // Throws NotSupportedException when T has no primary key.
  template <Record T>
  int Update(const T& record) {
    return UpdateRecord(GetMapping<T>(), &record);
  }
  template <Record T>
  int Update(const std::shared_ptr<T>& record) {
    return record ? Update(*record) : 0;
  }
  // Deletes the row whose key equals the record's.
  template <Record T>
  int Delete(const T& record) {
    return DeleteRecord(GetMapping<T>(), &record);
  }
  template <Record T>
  int Delete(const std::shared_ptr<T>& record) {
    return record ? Delete(*record) : 0;
  }

  // BEGIN TRANSACTION, unless one is open (then nothing: no nesting).
  void BeginTransaction();
  // COMMIT / ROLLBACK of the open transaction; nothing when none is open.
  void Commit();
  void Rollback();
  // Runs `action` in a new transaction: commits when it returns, rolls back
  // and rethrows when anything throws. Throws InvalidOperationException when
  // a transaction is already open.
  template <typename F>
  void RunInTransaction(F&& action);

  // For the statement layer: the connection's cached statements.
  StatementCache& Statements();

 private:
  void EnsureOpen() const;
  void RollbackAfterError() noexcept;
  void SyncTransactionFlag() noexcept;
  int InsertRecord(TableMapping& mapping, void* record, std::string_view extraClause);
  int UpdateRecord(TableMapping& mapping, const void* record);
  int DeleteRecord(TableMapping& mapping, const void* record);
  void AddMissingColumns(TableMapping& mapping);
  static std::string SelectByKeyText(const TableMapping& mapping);
  TableMapping& RegisterMapping(std::type_index type, std::unique_ptr<TableMapping> mapping);

  std::unordered_map<std::type_index, std::unique_ptr<TableMapping>> mappings_;
  std::vector<const TableMapping*> createdTables_;
  StatementCache statements_;
  std::string databasePath_;
  bool open_ = false;
  std::chrono::milliseconds busyTimeout_{0};
  std::int64_t elapsedMilliseconds_ = 0;
  sqlite3* handle_ = nullptr;
  bool timeStatements_ = false;
  bool traceStatements_ = false;
  bool inTransaction_ = false;
};

template <Record T>
TableMapping& SQLiteConnection::GetMapping() {
  if (auto found = mappings_.find(typeid(T)); found != mappings_.end()) return *found->second;
  return RegisterMapping(typeid(T), TableMapping::Create<T>());
}

template <typename Range>
int SQLiteConnection::InsertAll(Range&& records) {
  const bool ownTransaction = !inTransaction_;
  BeginTransaction();
  int count = 0;
  try {
    for (auto&& record : records) count += Insert(record);
    if (ownTransaction) Commit();
  } catch (...) {
    if (ownTransaction) RollbackAfterError();
    throw;
  }
  return count;
}

template <typename F>
void SQLiteConnection::RunInTransaction(F&& action) {
  if (inTransaction_) {
    throw InvalidOperationException("the connection must not already be in a transaction when RunInTransaction is called");
  }
  try {
    BeginTransaction();
    std::forward<F>(action)();
    Commit();
  } catch (...) {
    RollbackAfterError();
    throw;
  }
}

template <Record T>
std::vector<std::shared_ptr<T>> SQLiteCommand::ExecuteQuery(std::size_t maxRows) {
  return ExecuteQuery<T>(connection_->GetMapping<T>(), maxRows);
}

template <Record T>
std::vector<std::shared_ptr<T>> SQLiteCommand::ExecuteQuery(const TableMapping& mapping, std::size_t maxRows) {
  std::vector<std::shared_ptr<T>> rows;
  ExecuteRows(
      mapping, maxRows,
      [](void* context) -> void* {
        auto& list = *static_cast<std::vector<std::shared_ptr<T>>*>(context);
        return list.emplace_back(std::make_shared<T>()).get();
      },
      &rows);
  return rows;
}

template <Record T>
std::vector<std::shared_ptr<T>> SQLiteCommand::ExecuteQueryInBlocks(const TableMapping& mapping,
                                                                     std::size_t expectedRows) {
  struct Reading {
    std::vector<std::shared_ptr<T>> Rows;
    RecordBlocks Blocks;
  } reading;
  reading.Rows.reserve(expectedRows);
  ExecuteRows(
      mapping, std::numeric_limits<std::size_t>::max(),
      [](void* context) -> void* {
        auto& into = *static_cast<Reading*>(context);
        return into.Rows.emplace_back(into.Blocks.template Make<T>()).get();
      },
      &reading);
  return std::move(reading.Rows);
}

template <ColumnType V>
V SQLiteCommand::ExecuteScalar() {
  V result{};
  ExecuteFirstColumn(
      [](void* context, sqlite3_stmt* statement) {
        if (sqlite3_column_type(statement, 0) != SQLITE_NULL) ColumnTraits<V>::Read(statement, 0, *static_cast<V*>(context));
      },
      &result);
  return result;
}

}  // namespace SQLite

#include "Melodeck/Mapper/TableQuery.h"
