/*
 * Reads what an app root keeps on disk into a StoredState and checks the database's integrity.
 * Column opens the database read-only, runs one statement and collects each row's first column.
 * Read builds the sorted song ids, the parsed settings and the cookie files' bytes from separate
 * files, each optional.
 */
#include "tests/Melodeck/App/StoredState.h"

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace MelodeckTest {
namespace {

namespace fs = std::filesystem;

fs::path DatabaseFile(const fs::path& appRoot) { return appRoot / "melodeck-lib.db"; }

// Each row's first column as text.
std::vector<std::string> Column(const fs::path& database, const char* sql) {
  std::vector<std::string> values;
  sqlite3* db = nullptr;
  // A failed open or prepare leaves the result empty rather than throwing.
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
      while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(statement, 0);
        // A NULL column value becomes an empty string.
        values.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
      }
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return values;
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

}  // namespace

StoredState StoredState::Read(const fs::path& appRoot) {
  StoredState state;
  if (fs::exists(DatabaseFile(appRoot))) state.SongIds = Column(DatabaseFile(appRoot), "SELECT \"Id\" FROM \"Song\"");
  // Sorting makes equality independent of the order the rows come back in.
  std::sort(state.SongIds.begin(), state.SongIds.end());
  const fs::path settings = appRoot / "Preferences/standard.json";
  // With exceptions off, malformed JSON parses to a discarded value, which is then turned into
  // null.
  if (fs::exists(settings)) state.Settings = nlohmann::json::parse(ReadWhole(settings), nullptr, false);
  if (state.Settings.is_discarded()) state.Settings = nullptr;
  if (fs::is_directory(appRoot / "Documents")) {
    for (const auto& entry : fs::directory_iterator(appRoot / "Documents")) {
      if (entry.path().filename().string().starts_with("cookies_")) {
        state.CookieFiles[entry.path().filename().string()] = ReadWhole(entry.path());
      }
    }
  }
  return state;
}

std::string DatabaseIntegrity(const fs::path& appRoot) {
  const auto rows = Column(DatabaseFile(appRoot), "PRAGMA integrity_check");
  // A missing or unopenable database gives no rows, reported as "unreadable".
  return rows.empty() ? "unreadable" : rows.front();
}

}  // namespace MelodeckTest
