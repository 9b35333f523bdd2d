#pragma once
// One batch of library writes: the library database's monitor is held and
// one transaction is open from construction until Commit, so no transaction
// is ever open while the monitor is free (every thread shares the
// connection). Destroyed without Commit, the batch rolls its writes back.
//
// Lives on one thread's stack; never wait for the main thread while a batch
// lives (the main thread takes the monitor too).

#include "Melodeck/Core/Orm/LibraryDatabase.h"

namespace Melodeck {

class ImportBatch {
 public:
  // Takes the monitor and begins a transaction (none when the caller already
  // has one open: then the caller's transaction decides). Throws
  // SQLite::SQLiteException.
  ImportBatch();
  ~ImportBatch();
  ImportBatch(const ImportBatch&) = delete;
  ImportBatch& operator=(const ImportBatch&) = delete;

  LibraryDatabase& Database() const noexcept { return *guard_; }
  // Commits the batch's transaction. Throws SQLite::SQLiteException (the
  // writes are then rolled back). Once only.
  void Commit();

 private:
  LibraryDatabase::Guard guard_;
  bool ownsTransaction_;
  bool committed_ = false;
};

}  // namespace Melodeck
