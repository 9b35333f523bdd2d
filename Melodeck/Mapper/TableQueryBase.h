#pragma once
// The untyped part of a table query: table, predicate, orderings, limit and
// offset, and the SELECT built from them. TableQuery<T> adds the typed API.
// A query is a value: copies share the (immutable) predicate tree.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Melodeck/Mapper/ExpressionNode.h"
#include "Melodeck/Mapper/SQLiteCommand.h"

namespace SQLite {

class SQLiteConnection;
class TableMapping;

class TableQueryBase {
 public:
  struct Ordering {
    std::string_view ColumnName;
    bool Ascending = true;
  };

  SQLiteConnection& Connection() const noexcept { return *connection_; }
  const TableMapping& Table() const noexcept { return *table_; }

  // SELECT <selection> FROM "Table" [WHERE ...] [ORDER BY ...] [LIMIT n]
  // [OFFSET m], with the predicate's values as positional arguments.
  // Nothing runs: the command can be inspected or executed.
  SQLiteCommand BuildCommand(std::string_view selection) const;

  // SELECT count(*) with the same WHERE, ORDER BY, LIMIT and OFFSET (so
  // Take(0), or Skip(1) and more, count 0: the count row is skipped).
  int Count() const;

  // True when nothing filters, orders or cuts the rows.
  bool IsWholeTable() const noexcept { return !predicate_ && orderings_.empty() && !limit_ && !offset_; }

 protected:
  TableQueryBase(SQLiteConnection& connection, TableMapping& table) noexcept
      : connection_(&connection), table_(&table) {}

  void AddWhere(ExpressionNode::Pointer body);
  void AddOrdering(std::string_view column, bool ascending) { orderings_.push_back({column, ascending}); }
  void SetLimit(int limit) noexcept { limit_ = limit; }
  void SetOffset(int offset) noexcept { offset_ = offset; }

 private:
  ExpressionNode::Pointer predicate_;
  std::vector<Ordering> orderings_;
  SQLiteConnection* connection_;
  TableMapping* table_;
  std::optional<int> limit_;
  std::optional<int> offset_;
};

}  // namespace SQLite
