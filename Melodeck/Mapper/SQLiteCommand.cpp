/*
 * Runs a command's text through a statement leased from the connection's cache. Run acquires the
 * lease, logs the command when tracing is on, and binds every stored binding before any step. The
 * Execute methods then step that statement and do one of three things: count the changes, read
 * rows into records through per-column targets, or hand the statement to a callback for the first
 * column. The bindings live in the command, so each run binds them afresh.
 */
#include "Melodeck/Mapper/SQLiteCommand.h"

#include "Platform/Foundation/Log.h"
#include "Melodeck/Mapper/SQLiteConnection.h"

namespace SQLite {

// One run of the command: a leased statement with every binding bound.
class SQLiteCommand::Run {
 public:
  Run(SQLiteCommand& command, std::string_view traceLabel)
      : connection_(*command.connection_), lease_(Acquire(command, traceLabel)) {
    sqlite3_stmt* statement = lease_.Statement();
    int nextPosition = 1;
    for (const Binding& binding : command.bindings_) {
      // A named binding is looked up by name, and an unknown name gives 0, which binds nothing.
      // Positional bindings count up among themselves only, so bindings ?, :a, ? go to position 1,
      // the named slot, and position 2.
      int index = binding.Name ? sqlite3_bind_parameter_index(statement, binding.Name->c_str()) : nextPosition++;
      if (index > 0) binding.Value.BindTo(statement, index);
    }
  }

  sqlite3_stmt* Statement() const noexcept { return lease_.Statement(); }

  // One step; true for a row, false when done. Throws SQLiteException with
  // SQLite's result code and text for anything else.
  bool Step() {
    int rc = sqlite3_step(Statement());
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw SQLiteException::Create(static_cast<SQLite3::Result>(rc), SQLite3::ErrorMessage(connection_.Handle()));
  }

  // sqlite3_changes reports the connection's last finished insert, update or delete, so it is read
  // right after stepping.
  int Changes() const noexcept { return sqlite3_changes(connection_.Handle()); }

 private:
  static StatementCache::Lease Acquire(SQLiteCommand& command, std::string_view traceLabel) {
    SQLiteConnection& connection = *command.connection_;
    if (!connection.IsOpen()) {
      throw SQLiteException::Create(SQLite3::Result::Error, "Cannot run commands on an unopened database");
    }
    if (connection.TraceStatements()) Foundation::Log(traceLabel, command.ToString());
    return connection.Statements().Acquire(connection.Handle(), command.commandText_);
  }

  SQLiteConnection& connection_;
  StatementCache::Lease lease_;
};

SQLiteCommand::SQLiteCommand(SQLiteConnection& connection, std::string commandText)
    : connection_(&connection), commandText_(std::move(commandText)) {}

void SQLiteCommand::Bind(std::string name, Value value) {
  bindings_.push_back(Binding{std::move(name), std::move(value)});
}

void SQLiteCommand::Bind(Value value) { bindings_.push_back(Binding{std::nullopt, std::move(value)}); }

std::vector<Value> SQLiteCommand::Arguments() const {
  std::vector<Value> values;
  values.reserve(bindings_.size());
  for (const Binding& binding : bindings_) values.push_back(binding.Value);
  return values;
}

int SQLiteCommand::ExecuteNonQuery() {
  Run run(*this, "Executing: ");
  if (run.Step()) {
    throw SQLiteException::Create(SQLite3::Result::Row, "the statement returned a row: " + commandText_);
  }
  return run.Changes();
}

void SQLiteCommand::ExecuteRows(const TableMapping& mapping, std::size_t maxRows, NewRecord newRecord,
                                void* context) {
  Run run(*this, "Executing Query: ");
  sqlite3_stmt* statement = run.Statement();
  // Result column i goes to mapped[i]; columns the record lacks are skipped.
  struct Target {
    int index;
    const TableMapping::Column* column;
    std::unique_ptr<TableMapping::Column::ReadState> state;
  };
  std::vector<Target> targets;
  // Result columns are matched to mapped columns by name once, before stepping. Each match gets
  // its own read state, which is reused for every row.
  const int count = sqlite3_column_count(statement);
  for (int i = 0; i < count; ++i) {
    const char* name = sqlite3_column_name(statement, i);
    if (const TableMapping::Column* column = name ? mapping.FindColumn(name) : nullptr) targets.push_back({i, column, column->NewReadState()});
  }
  // maxRows is tested before stepping, so 0 never runs the statement, and a limit of 2 stops after
  // two rows without stepping a third.
  for (std::size_t rows = 0; rows < maxRows && run.Step(); ++rows) {
    // newRecord makes the record and returns where to write. Columns with no match in the mapping
    // are left as the record was made.
    void* record = newRecord(context);
    for (const Target& target : targets) target.column->Read(statement, target.index, record, target.state.get());
  }
}

void SQLiteCommand::ExecuteFirstColumn(ReadFirst read, void* context) {
  Run run(*this, "Executing Query: ");
  // Only the first row is stepped; with no row, `read` is never called.
  if (run.Step()) read(context, run.Statement());
}

void SQLiteCommand::ExecuteFirstColumnOfRows(ReadFirst read, void* context) {
  Run run(*this, "Executing Query: ");
  while (run.Step()) read(context, run.Statement());
}

std::string SQLiteCommand::ToString() const {
  std::string text = commandText_;
  for (std::size_t i = 0; i < bindings_.size(); ++i) {
    // The numbers printed here are 0-based, unlike SQLite's parameter positions.
    text += "\n  " + std::to_string(i) + ": ";
    if (bindings_[i].Name) text += *bindings_[i].Name + " = ";
    text += bindings_[i].Value.ToString();
  }
  return text;
}

}  // namespace SQLite
