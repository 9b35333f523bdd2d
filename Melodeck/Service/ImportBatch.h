#pragma once
// One batch of library writes: the library database's monitor is held and
// one transaction is open from construction until Commit, so no transaction
// is ever open while the monitor is free (every thread shares the
// connection). Destroyed without Commit, the batch rolls its writes back.
//
// Every row the batch writes to the song, artist, album or genre table is
// recorded in Writes(); a committed batch that owns its transaction reports
// them to the list caches (AppState::NoteLibraryWrites), which trust the
// report instead of reading the tables again.
//
// Lives on one thread's stack; never wait for the main thread while a batch
// lives (the main thread takes the monitor too).

#include <cstdint>

#include "Melodeck/Caches/LibraryWrites.h"
#include "Melodeck/Database/LibraryDatabase.h"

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
  LibraryWrites& Writes() noexcept { return writes_; }
  // The database's write count when the batch began.
  std::int64_t WriteCountAtBegin() const noexcept { return writeCountAtBegin_; }
  // Whether Commit has committed a transaction of the batch's own.
  bool CommittedOwnTransaction() const noexcept { return committed_ && ownsTransaction_; }
  // Commits the batch's transaction and reports its writes. Throws
  // SQLite::SQLiteException (the writes are then rolled back). Once only.
  void Commit();

 private:
  LibraryDatabase::Guard guard_;
  bool ownsTransaction_;
  bool committed_ = false;
  std::int64_t writeCountAtBegin_;
  LibraryWrites writes_;
};

}  // namespace Melodeck
