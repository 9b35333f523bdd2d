#include "Melodeck/Database/LibraryDatabase.h"

#include <sqlite3.h>

#include <atomic>
#include <exception>
#include <memory>
#include <stdexcept>

#include "Melodeck/Records/Album.h"
#include "Platform/Foundation/Log.h"
#include "Melodeck/Records/Artist.h"
#include "Melodeck/Records/Genre.h"
#include "Melodeck/Records/Playlist.h"
#include "Melodeck/Records/PlaylistEntry.h"
#include "Melodeck/Records/Song.h"

namespace Melodeck {
namespace {

// The process-wide instance and how it came to be; guarded by initMutex,
// except `ready`, which is set once the instance exists and cleared when it
// is closed.
std::mutex initMutex;
std::string instancePath;
std::unique_ptr<LibraryDatabase> instance;
std::exception_ptr firstError;
std::atomic<LibraryDatabase*> ready{nullptr};

thread_local int heldByThisThread = 0;

LibraryDatabase& CreatedInstance() {
  if (LibraryDatabase* database = ready.load(std::memory_order_acquire)) return *database;
  std::lock_guard lock(initMutex);
  if (firstError) std::rethrow_exception(firstError);
  if (!instance) {
    if (instancePath.empty()) throw std::logic_error("LibraryDatabase used before Initialize gave it a path");
    try {
      instance = std::make_unique<LibraryDatabase>(instancePath);
    } catch (...) {
      firstError = std::current_exception();
      throw;
    }
    ready.store(instance.get(), std::memory_order_release);
  }
  return *instance;
}

}  // namespace

LibraryDatabase::Guard::Guard(LibraryDatabase& database) : database_(&database), lock_(database.monitor_) {
  ++heldByThisThread;
}

LibraryDatabase::Guard::~Guard() { --heldByThisThread; }

LibraryDatabase::LibraryDatabase(const std::string& path) : SQLiteConnection(path) {
  // Write-ahead log: a commit appends the changed pages once instead of first
  // copying every page it touches to a rollback journal, which matters for
  // the import's many small batches. Synchronization stays full, so every
  // commit is on disk when it returns. Where the log cannot be used the
  // connection keeps its journal.
  ExecuteScalar<std::string>("PRAGMA journal_mode = WAL");
  // One transaction: the schema changes all or not at all, with one sync.
  RunInTransaction([this] {
    CreateTable<Song>();
    CreateTable<Artist>();
    CreateTable<Album>();
    CreateTable<Genre>();
    CreateTable<Playlist>();
    CreateTable<PlaylistEntry>();
    // Albums are told apart by title and album artist (FindAlbum): many
    // artists share an album title, so the title index alone leaves a scan.
    Execute("CREATE INDEX IF NOT EXISTS \"Album_Title_ArtistId\" ON \"Album\"(\"Title\", \"ArtistId\")");
    // A complete download lives in the stream cache of one run only. The
    // partial index holds only the songs whose flag is set, so clearing the
    // flags at every start reads those few instead of the whole song table
    // (a file made before the index gains it once, by one scan).
    Execute("CREATE INDEX IF NOT EXISTS \"Song_IsCached_Set\" ON \"Song\"(\"IsCached\") WHERE \"IsCached\" != 0");
    Execute("UPDATE \"Song\" SET \"IsCached\" = 0 WHERE \"IsCached\" != 0");
  });
}

void LibraryDatabase::Initialize(std::string path) {
  std::lock_guard lock(initMutex);
  if ((instance || firstError) && path != instancePath) {
    throw std::logic_error("the library database is already open at " + instancePath);
  }
  instancePath = std::move(path);
}

LibraryDatabase::Guard LibraryDatabase::Instance() { return Guard(CreatedInstance()); }

void LibraryDatabase::EmptyLibrary() {
  RunInTransaction([this] {
    for (const char* table : {"Song", "Artist", "Album", "Genre", "Playlist", "PlaylistEntry"}) {
      Execute(std::string("DELETE FROM \"") + table + "\"");
    }
  });
}

void LibraryDatabase::CloseInstance() noexcept {
  LibraryDatabase* database = nullptr;
  {
    std::lock_guard lock(initMutex);
    if (!instance) return;
    database = instance.get();
  }
  // The monitor before initMutex: a thread holding the monitor may still
  // come through CreatedInstance.
  Guard guard(*database);
  {
    std::lock_guard lock(initMutex);
    if (!database->IsOpen()) return;
    // Later Instance() calls fail; one that already got the pointer meets a
    // closed connection and throws.
    firstError = std::make_exception_ptr(std::logic_error("the library database has been closed"));
    ready.store(nullptr, std::memory_order_release);
  }
  try {
    database->ExecuteScalar<int>("PRAGMA wal_checkpoint(TRUNCATE)");
  } catch (const std::exception& error) {
    Foundation::Log("Library database: checkpoint at close failed: ", error.what());
  }
  database->Close();
}

bool LibraryDatabase::IsLockedByCurrentThread() noexcept { return heldByThisThread > 0; }

std::int64_t LibraryDatabase::WriteCount() const noexcept {
  return Handle() ? sqlite3_total_changes64(Handle()) : -1;
}

void LibraryDatabase::CopyStream(std::istream& source, std::ostream& target) {
  char buffer[kCopyBlockSize];
  for (;;) {
    source.read(buffer, sizeof buffer);
    const std::streamsize count = source.gcount();
    if (count <= 0) break;
    if (!target.write(buffer, count)) throw std::ios_base::failure("CopyStream: the target refused the data");
  }
}

}  // namespace Melodeck
