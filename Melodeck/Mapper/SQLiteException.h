#pragma once
// The mapper's error: a failure SQLite reported, with its result code and
// SQLite's own message text.

#include <stdexcept>
#include <string>

#include "Melodeck/Mapper/SQLite3.h"

namespace SQLite {

class SQLiteException : public std::runtime_error {
 public:
  SQLiteException(SQLite3::Result result, const std::string& message)
      : std::runtime_error(message), result_(result) {}

  static SQLiteException Create(SQLite3::Result result, const std::string& message) {
    return SQLiteException(result, message);
  }

  SQLite3::Result Result() const noexcept { return result_; }

 private:
  SQLite3::Result result_;
};

}  // namespace SQLite
