#pragma once
// The one connection to the library's database file, holding the six record
// tables, and the lock of the whole library.
//
// LibraryDatabase::Instance() is the only way to the process-wide connection
// and it returns a Guard that holds the library's monitor (a recursive
// mutex) for as long as it lives, so no query can run outside the lock:
//
//   {
//     auto db = LibraryDatabase::Instance();
//     auto songs = db->Table<Melodeck::Song>().OrderBy(&Melodeck::Song::Title).ToList();
//   }  // unlocked here; sort and group `songs` afterwards
//
// Hold the guard around a whole unit of work (including reading the results)
// and never wait for the main thread while holding it (the main thread takes
// it too). The connection is made on first use from the path given to
// Initialize() and stays open for the process. If making it fails, that
// first error is kept and every later Instance() throws it again.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <mutex>
#include <ostream>
#include <string>

#include "Melodeck/Mapper/SQLiteConnection.h"

namespace Melodeck {

class LibraryDatabase final : public SQLite::SQLiteConnection {
 public:
  // Holds the monitor of one LibraryDatabase; gives access to it.
  class Guard {
   public:
    explicit Guard(LibraryDatabase& database);
    ~Guard();
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

    LibraryDatabase* operator->() const noexcept { return database_; }
    LibraryDatabase& operator*() const noexcept { return *database_; }

   private:
    LibraryDatabase* database_;
    std::unique_lock<std::recursive_mutex> lock_;
  };

  // Opens (or creates) the database at `path` in write-ahead-log mode,
  // creates the six tables or adds the columns an older file lacks, creates
  // the import's indexes, and clears every song's IsCached flag (the stream
  // cache is emptied at start).
  // Throws SQLite::SQLiteException.
  explicit LibraryDatabase(const std::string& path);

  // Sets the path Instance() opens; call before the first Instance(). A
  // second call with another path after the instance exists throws
  // std::logic_error. Thread-safe.
  static void Initialize(std::string path);
  // The process-wide connection, locked for the guard's lifetime. Throws the
  // first initialisation error again and again, or std::logic_error before
  // Initialize().
  static Guard Instance();
  // At exit, once every thread that uses the library has stopped: copies the
  // write-ahead log into the database file and closes the process-wide
  // connection, so the file stands alone. Instance() throws
  // std::logic_error afterwards. Nothing when the connection was never
  // made. Errors are logged, never thrown. Idempotent.
  static void CloseInstance() noexcept;
  // Whether the calling thread holds a LibraryDatabase monitor now.
  static bool IsLockedByCurrentThread() noexcept;

  // How many rows have been inserted, updated or deleted through this
  // connection since it opened, rolled-back writes included: two equal
  // counts mean nothing was written in between. The process writes the
  // library through this connection only. Call with the monitor held.
  std::int64_t WriteCount() const noexcept;

  // Deletes every row of the six library tables in one transaction (all or
  // nothing): another account's library is read into empty tables. Call
  // with the monitor held. Throws SQLite::SQLiteException.
  void EmptyLibrary();

  // Copies `source` to `target` in blocks of 8192 bytes until a read gives
  // nothing. Throws std::ios_base::failure when `target` fails.
  static void CopyStream(std::istream& source, std::ostream& target);
  static constexpr std::size_t kCopyBlockSize = 8192;

 private:
  std::recursive_mutex monitor_;
};

}  // namespace Melodeck
