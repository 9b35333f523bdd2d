#pragma once
// Writing back a row that may or may not be in its table yet.

#include <memory>

#include "Melodeck/Database/LibraryDatabase.h"

namespace Melodeck {

// A row read from its table (Id != 0) is updated; a new one is inserted and
// given its Id. The caller holds the monitor (`database` came from its guard).
template <typename Row>
void SaveRow(LibraryDatabase& database, const std::shared_ptr<Row>& row) {
  if (row->Id != 0) {
    database.Update(row);
  } else {
    database.Insert(row);
  }
}

}  // namespace Melodeck
