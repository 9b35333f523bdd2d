// A library database file from an older build (or written by something
// else) opened by this one: any of the six tables present with any of its
// columns, declared with any type, holding rows. Opening either succeeds,
// with every column this build reads there and every row kept, or fails with
// SQLite::SQLiteException and leaves the tables and their rows as they were.
//
// Input: per table a byte (bit 0: the table is there; bits 1-2: how many
// rows it holds), then per column of this build's table a byte (bit 0: the
// column is there; bits 1-3: its declared type; bit 4: its name in lower
// case).

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Melodeck/Database/LibraryDatabase.h"
#include "Melodeck/Mapper/SQLiteException.h"
#include "fuzz/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kTables[] = {"Song", "Artist", "Album", "Genre", "Playlist", "PlaylistEntry"};
constexpr const char* kTypes[] = {"", "integer", "text", "varchar(140)", "float", "blob", "datetime", "bigint"};

void Require(bool condition) {
  if (!condition) std::abort();
}

struct RawFile {
  explicit RawFile(const fs::path& path) { Require(sqlite3_open(path.c_str(), &handle) == SQLITE_OK); }
  ~RawFile() { sqlite3_close(handle); }
  void Execute(const std::string& sql) const { Require(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK); }
  std::vector<std::string> Column(const std::string& sql, int column) const {
    sqlite3_stmt* statement = nullptr;
    Require(sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK);
    std::vector<std::string> values;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      values.emplace_back(text ? text : "");
    }
    sqlite3_finalize(statement);
    return values;
  }
  sqlite3* handle = nullptr;
};

std::string Lowered(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// This build's columns of each table, in order, from a file it made.
const std::map<std::string, std::vector<std::string>>& CurrentColumns() {
  static const auto columns = [] {
    const fs::path path = MelodeckFuzz::ScratchFolder() / "current.db";
    { const Melodeck::LibraryDatabase made(path.string()); }
    const RawFile file(path);
    std::map<std::string, std::vector<std::string>> names;
    for (const char* table : kTables) names[table] = file.Column(std::string("PRAGMA table_info(\"") + table + "\")", 1);
    return names;
  }();
  return columns;
}

// The tables' columns (lower case) and row counts as the file holds them.
std::map<std::string, std::vector<std::string>> Contents(const RawFile& file) {
  std::map<std::string, std::vector<std::string>> contents;
  for (const std::string& table : file.Column("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", 0)) {
    auto& entry = contents[table];
    for (const std::string& column : file.Column("PRAGMA table_info(\"" + table + "\")", 1)) entry.push_back(Lowered(column));
    entry.push_back("rows " + file.Column("SELECT count(*) FROM \"" + table + "\"", 0).at(0));
  }
  return contents;
}

void Remove(const fs::path& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path.string() + suffix);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& current = CurrentColumns();
  std::size_t at = 0;
  const auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
  const fs::path path = MelodeckFuzz::ScratchFolder() / "older.db";
  Remove(path);
  std::map<std::string, std::vector<std::string>> before;
  {
    const RawFile file(path);
    for (const char* table : kTables) {
      const std::uint8_t shape = next();
      std::string columns;
      for (const std::string& column : current.at(table)) {
        const std::uint8_t kind = next();
        if (!(kind & 1)) continue;
        columns += columns.empty() ? "" : ", ";
        columns += "\"" + (kind & 0x10 ? Lowered(column) : column) + "\" " + kTypes[kind >> 1 & 7];
      }
      if (!(shape & 1)) continue;
      // A column this build no longer has keeps a table with none of its own.
      file.Execute(std::string("CREATE TABLE \"") + table + "\" (" + (columns.empty() ? "\"Retired\" text" : columns) + ")");
      for (int row = 0; row < (shape >> 1 & 3); ++row) file.Execute(std::string("INSERT INTO \"") + table + "\" DEFAULT VALUES");
    }
    before = Contents(file);
  }
  try {
    const Melodeck::LibraryDatabase opened(path.string());
    const RawFile file(path);
    const auto after = Contents(file);
    for (const char* table : kTables) {
      const auto& columns = after.at(table);
      for (const std::string& column : current.at(table)) {
        Require(std::find(columns.begin(), columns.end(), Lowered(column)) != columns.end());
      }
      if (before.contains(table)) Require(before.at(table).back() == columns.back());  // rows kept
    }
  } catch (const SQLite::SQLiteException&) {
    const RawFile file(path);
    Require(Contents(file) == before);
  }
  return 0;
}
