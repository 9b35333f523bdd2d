#pragma once
// The library behind a lock: many readers (listings, streams) or one writer
// (an edit). Every confirmed edit raises the state number by one and stamps
// the songs it changed.
//
// Thread-safe. Read() runs its function under the shared lock: it must not
// call back into the store.

#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/music-service/LibraryData.h"

namespace LocalService {

// The outcome of an edit: accepted, or refused with a reason for the reply.
struct EditOutcome {
  bool Accepted = false;
  std::string Error;
  std::vector<PlaylistEntryRecord> Entries;  // entries an addition or a new playlist made
  std::string PlaylistId;                    // the new playlist's identifier
  std::string PlaylistName;

  static EditOutcome Refused(std::string reason) { return {false, std::move(reason), {}, {}, {}}; }
};

class LibraryStore {
 public:
  explicit LibraryStore(LibraryData data) : data_(std::move(data)) {}

  template <typename Function>
  auto Read(Function&& function) const {
    std::shared_lock lock(mutex_);
    return function(static_cast<const LibraryData&>(data_));
  }

  std::int32_t State() const;

  // Removes songs, all or none: refused when any is unknown or already removed.
  EditOutcome RemoveSongs(const std::vector<std::string>& songIds);
  // Removes entries from a user playlist, all or none. `songIds`, when given,
  // must name each entry's song in the same order.
  EditOutcome RemoveEntries(std::string_view playlistId, const std::vector<std::string>& entryIds,
                            const std::vector<std::string>& songIds);
  EditOutcome RemovePlaylist(std::string_view playlistId);
  EditOutcome AddToPlaylist(std::string_view playlistId, const std::vector<std::string>& songIds);
  EditOutcome NewPlaylist(std::string_view name, const std::vector<std::string>& songIds);
  // Adds or changes a song, as an edit made elsewhere (another device) would.
  void PutSong(const SongInput& input);

 private:
  bool AllSongsPresent(const std::vector<std::string>& songIds) const;

  mutable std::shared_mutex mutex_;
  LibraryData data_;
};

}  // namespace LocalService
