#pragma once
// The few names the mapper uses from the SQLite C library: result codes,
// fundamental column types, the configuration option it sets, and helpers
// that turn the library's raw calls into exceptions and strings.
//
// Thread: none of these keep state; a database handle is used by one thread
// at a time (the caller's lock).

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace SQLite {

struct SQLite3 {
  // SQLite's primary result codes, with their published numbers.
  enum class Result : int {
    OK = 0,
    Error = 1,
    Internal = 2,
    Perm = 3,
    Abort = 4,
    Busy = 5,
    Locked = 6,
    NoMem = 7,
    ReadOnly = 8,
    Interrupt = 9,
    IOError = 10,
    Corrupt = 11,
    NotFound = 12,
    Full = 13,
    CannotOpen = 14,
    LockErr = 15,
    Empty = 16,
    SchemaChngd = 17,
    TooBig = 18,
    Constraint = 19,
    Mismatch = 20,
    Misuse = 21,
    NotImplementedLFS = 22,
    AccessDenied = 23,
    Format = 24,
    Range = 25,
    NonDBFile = 26,
    Notice = 27,
    Warning = 28,
    Row = 100,
    Done = 101,
  };

  // SQLite's fundamental datatypes as sqlite3_column_type reports them.
  enum class ColType : int { Integer = 1, Float = 2, Text = 3, Blob = 4, Null = 5 };

  // The configuration options the mapper sets.
  enum class ConfigOption : int { SingleThread = 1, MultiThread = 2, Serialized = 3 };

  // Compiles the first statement of `sql`; throws SQLiteException with the
  // connection's error text when SQLite refuses it.
  static sqlite3_stmt* Prepare(sqlite3* db, std::string_view sql);
  // The connection's current error text ("" for a null handle).
  static std::string ErrorMessage(sqlite3* db);

  // Column `index` of the current row as UTF-8 text / a new byte array.
  static std::string ReadText(sqlite3_stmt* statement, int index);
  static std::vector<std::uint8_t> ReadBlob(sqlite3_stmt* statement, int index);
};

}  // namespace SQLite
