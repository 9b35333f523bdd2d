#pragma once
// The one worker behind every available-offline switch of the list
// screens: switches run one at a time in the order they were toggled (on,
// off, on ends on), on the shared thread pool.
//
// The screen changes what the user sees on the main thread before it
// queues a switch (the group's own flag, a song's flags) and hands over a
// copy of what is to be written. A switch then writes under the library
// database's monitor and, once it has released it, queues downloads or
// deletes offline copies; a group switched off also posts the songs
// screen's reload (its rows' flags changed under it): nothing waits for the
// main thread with the monitor held.
//
// Threads: Queue* from the main thread; the work on pool threads, one item
// at a time. The worker lives for the process.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Database/LibraryDatabase.h"
#include "Melodeck/Mapper/Value.h"

namespace Melodeck {


// One switch of a whole group (an artist, album, genre or playlist).
struct GroupOfflineSwitch {
  bool On = false;
  // Writes the copy of the group's row, with its flag already set.
  std::function<void(LibraryDatabase& db)> WriteGroupRow;
  // The group's songs as AllSongs holds them (read under the monitor).
  std::function<SongList(LibraryDatabase& db)> Songs;
  // Marks the group's songs available offline: bound to (true, Ids...).
  std::string SwitchedOnStatement;
  // Clears both flags of the group's songs: bound to (false, false, Ids...).
  std::string SwitchedOffStatement;
  std::vector<SQLite::Value> Ids;
};

// The switch of a group whose songs are the songs of AllSongs with
// `songColumn` equal to the group's identifier (an artist's, album's or
// genre's). `group` is the cached record: its flag is set here (main
// thread) and the worker writes a copy of it.
template <typename Record>
GroupOfflineSwitch SwitchBySongColumn(Record& group, bool on, std::string_view songColumn,
                                      std::int32_t Song::*songField) {
  group.AvailableOffline = on;
  GroupOfflineSwitch change;
  change.On = on;
  change.WriteGroupRow = [row = group](LibraryDatabase& db) { db.Update(row); };
  change.Songs = [id = group.Id, songField](LibraryDatabase&) {
    SongList songs;
    for (const auto& song : AppState::AllSongs()) {
      if ((*song).*songField == id) songs.push_back(song);
    }
    return songs;
  };
  const std::string column(songColumn);
  change.SwitchedOnStatement = "UPDATE \"Song\" SET \"AvailableOffline\" = ? WHERE \"" + column + "\" = ?";
  change.SwitchedOffStatement =
      "UPDATE \"Song\" SET \"AvailableOffline\" = ?, \"IsDownloaded\" = ? WHERE \"" + column + "\" = ?";
  change.Ids = {group.Id};
  return change;
}

class OfflineSwitchWorker {
 public:
  static OfflineSwitchWorker& Shared();

  // Switched on: every song of the group is marked in the database and in
  // memory, and those not downloaded yet are appended to the download queue.
  // Switched off: both flags are cleared in the database and in memory, and
  // the offline copies of the songs that were downloaded are deleted.
  void QueueGroup(GroupOfflineSwitch change);
  // One song whose flags the main thread has set already: its row gets
  // these flags; switched on and not downloaded it is appended to the
  // download queue; switched off, its offline copy is deleted when it was
  // downloaded (`wasDownloaded`).
  void QueueSong(std::shared_ptr<Song> song, bool on, bool wasDownloaded);

  // Whether no switch is queued or running (tests).
  bool Idle() const;

 private:
  void Queue(std::function<void()> work);
  void Drain();
  static void RunGroup(const GroupOfflineSwitch& change);
  static void RunSong(const std::shared_ptr<Song>& song, bool on, bool wasDownloaded);

  mutable std::mutex mutex_;
  std::deque<std::function<void()>> queue_;  // guarded by mutex_
  bool draining_ = false;                    // guarded by mutex_: a pool item works the queue off
};

}  // namespace Melodeck
