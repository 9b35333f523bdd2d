#include "Melodeck/Mapper/TableReadInParts.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <thread>

#include "Melodeck/Mapper/Orm.h"
#include "Melodeck/Mapper/SQLiteConnection.h"
#include "Platform/Foundation/ThreadName.h"

namespace SQLite {
namespace {

constexpr unsigned kMostParts = 4;
// Room for at most this many records a part is made ahead (a table of few
// rows spread over many row ids would waste the rest).
constexpr std::uint64_t kMostExpectedRows = 1u << 20;

// A sequential scan needs few pages at a time; a small cache keeps an extra
// connection's memory small while it lives.
constexpr const char* kPartCacheSize = "PRAGMA cache_size = -32";

// The file a connection reads, or "" for a database without one (in memory
// or temporary), which other connections cannot open.
std::string FileOf(const SQLiteConnection& connection) {
  const char* file = sqlite3_db_filename(connection.Handle(), "main");
  return file ? std::string(file) : std::string();
}

SQLiteCommand PartCommand(SQLiteConnection& connection, const TableMapping& table,
                          const TableReadInParts::Range& range) {
  std::string sql = "SELECT * FROM " + Orm::Quote(table.TableName());
  std::vector<Value> bounds;
  if (range.First && range.Last) {
    sql += " WHERE rowid BETWEEN ? AND ?";
    bounds = {*range.First, *range.Last};
  } else if (range.First) {
    sql += " WHERE rowid >= ?";
    bounds = {*range.First};
  } else if (range.Last) {
    sql += " WHERE rowid <= ?";
    bounds = {*range.Last};
  }
  return connection.CreateCommand(std::move(sql), std::move(bounds));
}

}  // namespace

unsigned TableReadInParts::PartsForThisMachine() noexcept {
  return std::clamp(std::thread::hardware_concurrency() / 2, 1u, kMostParts);
}

std::vector<TableReadInParts::Range> TableReadInParts::Split(SQLiteConnection& connection, const TableMapping& table,
                                                             unsigned parts, std::int64_t minRowsPerPart) {
  std::vector<Range> ranges(1);
  if (parts < 2 || minRowsPerPart < 1 || connection.IsInTransaction() ||
      sqlite3_get_autocommit(connection.Handle()) == 0 || FileOf(connection).empty()) {
    return ranges;
  }
  const std::string from = " FROM " + Orm::Quote(table.TableName());
  // Two statements: SQLite looks up one min() or max() of the row id in the
  // tree but scans the table for both in one.
  const auto lowest = connection.ExecuteScalar<std::optional<std::int64_t>>("SELECT min(rowid)" + from);
  const auto highest = connection.ExecuteScalar<std::optional<std::int64_t>>("SELECT max(rowid)" + from);
  if (!lowest || !highest) return ranges;
  // In unsigned arithmetic: the span of all 64-bit row ids overflows a signed one.
  const std::uint64_t span = static_cast<std::uint64_t>(*highest) - static_cast<std::uint64_t>(*lowest);
  const std::uint64_t worth = span / static_cast<std::uint64_t>(minRowsPerPart);
  const std::uint64_t count = std::min<std::uint64_t>(parts, worth);
  if (count < 2) return ranges;
  const std::uint64_t step = span / count;
  ranges.assign(count, Range{});
  for (std::uint64_t i = 0; i < count; ++i) {
    ranges[i].ExpectedRows = static_cast<std::size_t>(std::min(step, kMostExpectedRows));
    const auto first = static_cast<std::int64_t>(static_cast<std::uint64_t>(*lowest) + i * step);
    if (i > 0) ranges[i].First = first;
    if (i + 1 < count) ranges[i].Last = static_cast<std::int64_t>(static_cast<std::uint64_t>(first) + step - 1);
  }
  return ranges;
}

void TableReadInParts::Run(SQLiteConnection& connection, const TableMapping& table, std::span<const Range> ranges,
                           ReadPart read, void* context) {
  std::vector<std::exception_ptr> errors(ranges.size());
  // Parts whose own connection could not be opened (e.g. the file renamed
  // or removed while the caller's stays open): written by their thread
  // before it ends, read after the join.
  std::unique_ptr<bool[]> onCaller(new bool[ranges.size()]());
  const std::string file = ranges.size() > 1 ? FileOf(connection) : std::string();
  std::vector<std::thread> threads;
  threads.reserve(ranges.size());
  {
    // Joins whatever was started, also when starting a thread or the first part throws.
    struct Joiner {
      std::vector<std::thread>& Threads;
      ~Joiner() {
        for (std::thread& thread : Threads) thread.join();
      }
    } joiner{threads};
    for (std::size_t part = 1; part < ranges.size(); ++part) {
      threads.emplace_back([&, part] {
        Foundation::NameThisThread("read");
        std::unique_ptr<SQLiteConnection> own;
        try {
          own = std::make_unique<SQLiteConnection>(file, SQLiteConnection::Access::ReadOnly);
          own->Execute(kPartCacheSize);
        } catch (...) {
          onCaller[part] = true;  // the caller's connection reads it once the others have ended
          return;
        }
        try {
          SQLiteCommand command = PartCommand(*own, table, ranges[part]);
          read(context, part, command);
        } catch (...) {
          errors[part] = std::current_exception();
        }
      });
    }
    try {
      SQLiteCommand command = PartCommand(connection, table, ranges.front());
      read(context, 0, command);
    } catch (...) {
      errors.front() = std::current_exception();
    }
  }
  for (std::size_t part = 1; part < ranges.size(); ++part) {
    if (!onCaller[part] || errors.front()) continue;
    try {
      SQLiteCommand command = PartCommand(connection, table, ranges[part]);
      read(context, part, command);
    } catch (...) {
      errors[part] = std::current_exception();
    }
  }
  for (const std::exception_ptr& error : errors) {
    if (error) std::rethrow_exception(error);
  }
}

}  // namespace SQLite
