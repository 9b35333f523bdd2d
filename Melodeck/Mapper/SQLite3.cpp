/*
 * Wraps the SQLite calls that can fail or hand back raw pointers, turning errors into
 * SQLiteException and column values into owned strings and byte vectors.
 */
#include "Melodeck/Mapper/SQLite3.h"

#include "Melodeck/Mapper/SQLiteException.h"

namespace SQLite {

sqlite3_stmt* SQLite3::Prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  // Passing the length lets the view be compiled without a terminating null.
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
  if (rc != SQLITE_OK) {
    // sqlite3_finalize accepts a null statement, so this does nothing when nothing was compiled.
    sqlite3_finalize(statement);
    throw SQLiteException::Create(static_cast<Result>(rc), ErrorMessage(db));
  }
  if (!statement) {
    // Only white space or a comment: SQLite compiles nothing and says OK.
    throw SQLiteException::Create(Result::Misuse, "the statement text holds no statement");
  }
  return statement;
}

std::string SQLite3::ErrorMessage(sqlite3* db) {
  if (!db) return {};
  const char* text = sqlite3_errmsg(db);
  return text ? std::string(text) : std::string();
}

std::string SQLite3::ReadText(sqlite3_stmt* statement, int index) {
  // The text is fetched before its byte count, so the count is that of the UTF-8 form. A NULL
  // column gives an empty string.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
  if (!text) return {};
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, index)));
}

std::vector<std::uint8_t> SQLite3::ReadBlob(sqlite3_stmt* statement, int index) {
  const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, index));
  int size = sqlite3_column_bytes(statement, index);
  // A NULL or zero-length blob both come back as an empty vector.
  if (!data || size <= 0) return {};
  return std::vector<std::uint8_t>(data, data + size);
}

}  // namespace SQLite
