#pragma once
// A whole table read into records made in blocks, in parts side by side on
// several threads when the table is large and the machine has the cores:
// each part reads a range of row ids on a read-only connection of its own
// (the first part on the caller's thread and connection), and the parts'
// records are joined in row-id order. So the result is what
// `SELECT * FROM "Table"` read with SQLiteCommand::ExecuteQueryInBlocks
// gives: the same records, the same values, the same order.
//
// Call with the connection's lock held for the whole call (for the library,
// LibraryDatabase's monitor): no write through it can then come between the
// parts, which is why the parts read one state of the table although each
// connection starts its own read. A write of another process may still
// commit between the parts' starts; the ranges cover every row id, so a row
// is never read twice, but such a read may mix the states before and after
// that write. The table is read in one part when the connection has a
// transaction open (the others would not see its writes), is not a file, or
// has fewer rows than two parts' worth.
//
// Threads: the extra parts run on threads started and joined within the
// call; they use only `table`'s columns (immutable) and their own
// connections, closed (their page caches freed) before the call returns.
// Errors: a part whose own connection cannot be opened is read on the
// caller's connection once the others have ended (the read is slower, not
// lost); an exception in any part's read fails the whole read: once every
// part has ended, the error of the first failed part in row-id order is
// rethrown and no partial list is returned.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "Melodeck/Mapper/FieldList.h"
#include "Melodeck/Mapper/SQLiteCommand.h"
#include "Melodeck/Mapper/TableMapping.h"

namespace SQLite {

class SQLiteConnection;

class TableReadInParts {
 public:
  // Fewer row ids than this per part and parts are not worth their threads.
  static constexpr std::int64_t kMinRowsPerPart = 10'000;

  // The parts for this machine: half its cores (the program has other work
  // meanwhile), at most four, at least one.
  static unsigned PartsForThisMachine() noexcept;

  // The whole table in at most `parts` parts of at least `minRowsPerPart`
  // row ids each. Throws what the reads throw.
  template <Record T>
  static std::vector<std::shared_ptr<T>> Read(SQLiteConnection& connection, const TableMapping& table,
                                              unsigned parts = PartsForThisMachine(),
                                              std::int64_t minRowsPerPart = kMinRowsPerPart);

  // A part's row ids, both bounds included; an absent bound is open (the
  // first part's lower and the last part's upper), so the parts cover every
  // row id.
  struct Range {
    std::optional<std::int64_t> First;
    std::optional<std::int64_t> Last;
    // The room its list is made with: its share of the row ids (so a part's
    // list never grows and copies itself in a table without gaps; a list
    // this large is mapped, its unused room never touched).
    std::size_t ExpectedRows = 0;
  };
  // The ranges for reading `table` in at most `parts` parts; one open range
  // when it is to be read in one.
  static std::vector<Range> Split(SQLiteConnection& connection, const TableMapping& table, unsigned parts,
                                  std::int64_t minRowsPerPart);

 private:
  // Reads part `part` with `command` (its SELECT, bound) into the context.
  using ReadPart = void (*)(void* context, std::size_t part, SQLiteCommand& command);
  // Runs every part (see the top of this file) and joins them.
  static void Run(SQLiteConnection& connection, const TableMapping& table, std::span<const Range> ranges,
                  ReadPart read, void* context);
};

template <Record T>
std::vector<std::shared_ptr<T>> TableReadInParts::Read(SQLiteConnection& connection, const TableMapping& table,
                                                       unsigned parts, std::int64_t minRowsPerPart) {
  const std::vector<Range> ranges = Split(connection, table, parts, minRowsPerPart);
  struct Reading {
    const TableMapping& Table;
    const std::vector<Range>& Ranges;
    std::vector<std::vector<std::shared_ptr<T>>> Parts;
  } reading{table, ranges, std::vector<std::vector<std::shared_ptr<T>>>(ranges.size())};
  Run(
      connection, table, ranges,
      [](void* context, std::size_t part, SQLiteCommand& command) {
        auto& into = *static_cast<Reading*>(context);
        into.Parts[part] = command.template ExecuteQueryInBlocks<T>(into.Table, into.Ranges[part].ExpectedRows);
      },
      &reading);
  auto& read = reading.Parts;
  if (read.size() == 1) return std::move(read.front());
  std::size_t total = 0;
  for (const auto& rows : read) total += rows.size();
  std::vector<std::shared_ptr<T>> rows;
  rows.reserve(total);
  for (auto& part : read) {
    for (auto& row : part) rows.push_back(std::move(row));
    part = {};  // frees the part's list before the next is moved
  }
  return rows;
}

}  // namespace SQLite
