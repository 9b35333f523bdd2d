#pragma once
// A query over the table of record type T: filter, order, limit, then count
// or read. Each builder call returns a new query and leaves this one as it
// was; nothing is sent to SQLite until Count, ToList, First or
// FirstOrDefault, and each of those runs the statement again.
//
//   auto songs = db.Table<Song>()
//                    .Where(SQLite::Col(&Song::AlbumId) == albumId)
//                    .OrderBy(&Song::Track)
//                    .ToList();
//
// Run it under the database lock (LibraryDatabase::Instance()); the records
// it returns are new objects, free to use after the lock is released.

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "Melodeck/Mapper/Expression.h"
#include "Melodeck/Mapper/InvalidOperationException.h"
#include "Melodeck/Mapper/SQLiteConnection.h"
#include "Melodeck/Mapper/TableQueryBase.h"
#include "Melodeck/Mapper/TableReadInParts.h"

namespace SQLite {

template <Record T>
class TableQuery : public TableQueryBase {
 public:
  explicit TableQuery(SQLiteConnection& connection) : TableQuery(connection, connection.GetMapping<T>()) {}
  // A query through `table`, which must map T (std::invalid_argument
  // otherwise: its columns would be read into the wrong type) and must
  // outlive the query and its copies.
  TableQuery(SQLiteConnection& connection, TableMapping& table) : TableQueryBase(connection, CheckedMapping(table)) {}

  // Adds a condition; a second Where is and-ed with the first.
  TableQuery Where(const Condition<T>& predicate) const {
    TableQuery copy = *this;
    copy.AddWhere(predicate.Node());
    return copy;
  }
  TableQuery Take(int count) const {
    TableQuery copy = *this;
    copy.SetLimit(count);
    return copy;
  }
  TableQuery Skip(int count) const {
    TableQuery copy = *this;
    copy.SetOffset(count);
    return copy;
  }
  // Orders by the member's column; the first ordering added sorts first.
  // Throws NotSupportedException for a member that is not a column.
  template <typename M>
  TableQuery OrderBy(M T::*member) const {
    return Ordered(ColumnNameOf(member), true);
  }
  template <typename M>
  TableQuery OrderByDescending(M T::*member) const {
    return Ordered(ColumnNameOf(member), false);
  }

  std::vector<std::shared_ptr<T>> ToList() const { return BuildCommand("*").template ExecuteQuery<T>(Table()); }
  // As ToList, the records made in RecordBlocks: for many records that live
  // and die together, such as a whole table read for a list cache. A query
  // of the whole table (no Where, OrderBy, Take or Skip) may be read in
  // parts side by side: see TableReadInParts.h, whose contract (the lock
  // held for the whole call) holds for it.
  std::vector<std::shared_ptr<T>> ToListInBlocks() const {
    if (IsWholeTable()) return TableReadInParts::Read<T>(Connection(), Table());
    return BuildCommand("*").template ExecuteQueryInBlocks<T>(Table());
  }
  // The first record, or null when the query yields none.
  std::shared_ptr<T> FirstOrDefault() const {
    auto rows = BuildCommand("*").template ExecuteQuery<T>(Table(), 1);
    return rows.empty() ? nullptr : std::move(rows.front());
  }
  // The first record; throws InvalidOperationException when there is none.
  std::shared_ptr<T> First() const {
    auto first = FirstOrDefault();
    if (!first) throw InvalidOperationException("the query on " + std::string(T::SQLiteTableName) + " yields no row");
    return first;
  }

 private:
  static TableMapping& CheckedMapping(TableMapping& table) {
    if (table.MappedType() != typeid(T)) {
      throw std::invalid_argument("a query on " + std::string(T::SQLiteTableName) + " was given the mapping of " +
                                  table.TableName());
    }
    return table;
  }
  TableQuery Ordered(std::string_view column, bool ascending) const {
    TableQuery copy = *this;
    copy.AddOrdering(column, ascending);
    return copy;
  }
};

template <Record T>
TableQuery<T> SQLiteConnection::Table() {
  return TableQuery<T>(*this);
}

}  // namespace SQLite
