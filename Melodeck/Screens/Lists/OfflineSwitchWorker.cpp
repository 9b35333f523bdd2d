/*
 * Runs the queued offline switches. Queue appends work to a deque and, when no drain is running,
 * posts one Drain item to the shared pool; Drain then pops and runs items one at a time until the
 * queue is empty. RunGroup and RunSong write the flags while holding the database handle. After
 * releasing it they enqueue downloads or delete offline copies, and a group switched off also
 * posts a songs reload to the main queue.
 */
#include "Melodeck/Screens/Lists/OfflineSwitchWorker.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/DownloadQueue.h"
#include "Melodeck/Core/MainViewController.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Records/SongFilePath.h"
#include "Melodeck/Database/LibraryDatabase.h"
#include "Melodeck/Screens/Shared/ScreenTexts.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Foundation/ThreadPool.h"

namespace Melodeck {
namespace {

// Outside the monitor: appends to the download queue, when there is one.
void AppendDownloads(const SongList& songs) {
  if (songs.empty()) return;
  const auto downloads = AppState::Downloads();
  if (!downloads) return;
  // Each song is enqueued on its own, in the order of the list.
  for (const auto& song : songs) downloads->Enqueue(song, -1);
}

// Outside the monitor. A copy that is gone already is skipped.
void DeleteOfflineCopy(const Song& song) {
  std::error_code error;
  const auto path = SongFilePath(AppState::OfflineFolder(), song);
  // A missing file is not an error. An error from either exists or remove is logged, and nothing
  // is thrown.
  if (std::filesystem::exists(path, error)) std::filesystem::remove(path, error);
  if (error) Foundation::Log(ScreenTexts::LogOfflineDeleteFailed, path.string(), ": ", error.message());
}

// The songs screen's text colour follows the downloaded flags.
void PostSongsReload() {
  Foundation::NSRunLoop::Main().InvokeAsync([] {
    // The reload runs later on the main queue, and only if a root controller is present then.
    if (const auto root = AppState::RootController()) root->ReloadSongs();
  });
}

// The flags come first because their placeholders precede the WHERE ones. For example, ({false,
// false}, {id}) binds (false, false, id).
std::vector<SQLite::Value> Bound(std::vector<SQLite::Value> flags, const std::vector<SQLite::Value>& ids) {
  flags.insert(flags.end(), ids.begin(), ids.end());
  return flags;
}

}  // namespace

OfflineSwitchWorker& OfflineSwitchWorker::Shared() {
  // Built once and never deleted, so a Drain still running at exit still finds the worker.
  static OfflineSwitchWorker* const worker = new OfflineSwitchWorker();
  return *worker;
}

void OfflineSwitchWorker::QueueGroup(GroupOfflineSwitch change) {
  Queue([change = std::move(change)] { RunGroup(change); });
}

void OfflineSwitchWorker::QueueSong(std::shared_ptr<Song> song, bool on, bool wasDownloaded) {
  Queue([song = std::move(song), on, wasDownloaded] { RunSong(song, on, wasDownloaded); });
}

bool OfflineSwitchWorker::Idle() const {
  std::lock_guard lock(mutex_);
  return queue_.empty() && !draining_;
}

void OfflineSwitchWorker::Queue(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
    // A drain already running will pick this item up. Only the item that finds draining_ false
    // posts a new Drain.
    if (draining_) return;
    draining_ = true;
  }
  if (Foundation::ThreadPool::Shared().QueueWorkItem([this] { Drain(); })) return;
  // The pool has stopped (exit): nothing runs any more.
  std::lock_guard lock(mutex_);
  queue_.clear();
  draining_ = false;
}

void OfflineSwitchWorker::Drain() {
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard lock(mutex_);
      // draining_ is cleared under the same lock that saw the queue empty. A racing Queue
      // therefore either adds its item before this check, and it gets run, or sees draining_ false
      // and posts a new Drain.
      if (queue_.empty()) {
        draining_ = false;
        return;
      }
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    // A switch that throws a std::exception is logged, and the queue goes on with the next one.
    try {
      work();
    } catch (const std::exception& error) {
      Foundation::Log(ScreenTexts::LogOfflineSwitchFailed, error.what());
    }
  }
}

void OfflineSwitchWorker::RunGroup(const GroupOfflineSwitch& change) {
  SongList songs;
  SongList toDownload;
  {
    // The database handle is held only inside this block. The file work and queueing below run
    // after it is released.
    auto db = LibraryDatabase::Instance();
    change.WriteGroupRow(*db);
    songs = change.Songs(*db);
    if (change.On) {
      db->Execute(change.SwitchedOnStatement, Bound({true}, change.Ids));
      for (const auto& song : songs) {
        song->AvailableOffline = true;
        // Songs already downloaded are marked available but are not queued again.
        if (!song->IsDownloaded) toDownload.push_back(song);
      }
    } else {
      db->Execute(change.SwitchedOffStatement, Bound({false, false}, change.Ids));
    }
  }
  // Downloads are enqueued after the handle is released. A group switched on posts no songs
  // reload.
  if (change.On) {
    AppendDownloads(toDownload);
    return;
  }
  for (const auto& song : songs) {
    // exchange clears the flag and returns its old value, so only copies that were downloaded are
    // deleted.
    if (song->IsDownloaded.exchange(false)) DeleteOfflineCopy(*song);
    song->AvailableOffline = false;
  }
  PostSongsReload();
}

void OfflineSwitchWorker::RunSong(const std::shared_ptr<Song>& song, bool on, bool wasDownloaded) {
  // IsDownloaded stays set only when the song is switched on and was downloaded. For example, on
  // with wasDownloaded binds (true, true, Id), and off binds (false, false, Id).
  LibraryDatabase::Instance()->Execute(
      "UPDATE \"Song\" SET \"AvailableOffline\" = ?, \"IsDownloaded\" = ? WHERE \"Id\" = ?", on,
      on && wasDownloaded, song->Id);
  if (on) {
    if (!wasDownloaded) AppendDownloads({song});
  } else if (wasDownloaded) {
    DeleteOfflineCopy(*song);
  }
}

}  // namespace Melodeck
