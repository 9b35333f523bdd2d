#pragma once
// One SQL text with its bound values, run once or again: without rows,
// into records, or for one value.
//
// The text is compiled through the connection's statement cache, so running
// the same text again reuses the compiled statement; bindings are made anew
// on every run and parameters left unbound are NULL. The command text and
// the bindings stay inspectable, so tests can check what a query would send
// without running it. Used only under the connection's lock. The record
// forms (ExecuteQuery, ExecuteScalar) are defined in SQLiteConnection.h.

#include <sqlite3.h>

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Melodeck/Mapper/FieldList.h"
#include "Melodeck/Mapper/Value.h"

namespace SQLite {

class SQLiteConnection;
class TableMapping;

class SQLiteCommand {
 public:
  struct Binding {
    std::optional<std::string> Name;  // none for a positional binding
    ::SQLite::Value Value;
    friend bool operator==(const Binding&, const Binding&) = default;
  };

  SQLiteCommand(SQLiteConnection& connection, std::string commandText);

  // A named binding (":name", "@name" or "$name" as the text writes it); a
  // name the statement does not hold binds nothing.
  void Bind(std::string name, Value value);
  // The next positional binding (?), counting from 1.
  void Bind(Value value);

  const std::string& CommandText() const noexcept { return commandText_; }
  const std::vector<Binding>& Bindings() const noexcept { return bindings_; }
  // The values of the bindings in order (what tests compare).
  std::vector<Value> Arguments() const;

  // Runs a statement that returns no rows; the number of changed rows.
  // Throws SQLiteException, with Result::Row for a statement that gave a row.
  int ExecuteNonQuery();
  // The rows read into new records of T, at most `maxRows` of them, through
  // the connection's mapping of T or through `mapping`, which must map T.
  template <Record T>
  std::vector<std::shared_ptr<T>> ExecuteQuery(std::size_t maxRows = std::numeric_limits<std::size_t>::max());
  template <Record T>
  std::vector<std::shared_ptr<T>> ExecuteQuery(const TableMapping& mapping,
                                               std::size_t maxRows = std::numeric_limits<std::size_t>::max());
  // As ExecuteQuery, with every record made in RecordBlocks: for many
  // records that live and die together (see RecordBlocks.h). The list is
  // made with room for `expectedRows` (more come at a cost, fewer waste).
  template <Record T>
  std::vector<std::shared_ptr<T>> ExecuteQueryInBlocks(const TableMapping& mapping, std::size_t expectedRows = 0);
  // The first column of the first row as V; V{} when there is no row or
  // the column is NULL.
  template <ColumnType V>
  V ExecuteScalar();

  // Calls `each` with the first column of every row as text ("" for NULL),
  // without making records: for reading one column of many rows. The view
  // lasts only for the call.
  template <typename Each>
  void ForEachFirstText(Each&& each) {
    ExecuteFirstColumnOfRows(
        [](void* context, sqlite3_stmt* statement) {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
          const int length = sqlite3_column_bytes(statement, 0);
          (*static_cast<std::remove_reference_t<Each>*>(context))(
              text ? std::string_view(text, static_cast<std::size_t>(length)) : std::string_view());
        },
        &each);
  }

  // The text, then one line per binding: its 0-based number and value.
  std::string ToString() const;

  // Callback seams that keep the stepping loops out of the templates.
  using NewRecord = void* (*)(void* context);
  using ReadFirst = void (*)(void* context, sqlite3_stmt* statement);
  void ExecuteRows(const TableMapping& mapping, std::size_t maxRows, NewRecord newRecord, void* context);
  void ExecuteFirstColumn(ReadFirst read, void* context);
  // `read` for every row.
  void ExecuteFirstColumnOfRows(ReadFirst read, void* context);

 private:
  class Run;

  SQLiteConnection* connection_;
  std::vector<Binding> bindings_;
  std::string commandText_;
};

}  // namespace SQLite
