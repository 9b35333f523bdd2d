/*
 * Carries out the library edits under the store's exclusive lock, and reads the state number under
 * the shared lock. Each edit that can be refused checks every name it was given before changing
 * anything. A refused edit therefore leaves the data and the state number as they were, while an
 * accepted one raises State by one. Song edits also stamp the changed songs with the new state,
 * which listings compare against.
 */
#include "tools/music-service/LibraryStore.h"

#include <algorithm>
#include <mutex>

namespace LocalService {

std::int32_t LibraryStore::State() const {
  std::shared_lock lock(mutex_);
  return data_.State;
}

// It is called by edits that already hold the exclusive lock and takes no lock itself. An empty
// list passes.
bool LibraryStore::AllSongsPresent(const std::vector<std::string>& songIds) const {
  return std::all_of(songIds.begin(), songIds.end(),
                     [this](const std::string& id) { return data_.FindPresentSong(id) != nullptr; });
}

EditOutcome LibraryStore::RemoveSongs(const std::vector<std::string>& songIds) {
  std::unique_lock lock(mutex_);
  if (songIds.empty()) return EditOutcome::Refused("no songs named");
  if (!AllSongsPresent(songIds)) return EditOutcome::Refused("unknown song");
  // The state is raised once for the whole edit, so all songs removed together share one stamp.
  const std::int32_t state = ++data_.State;
  for (const auto& id : songIds) {
    SongRecord* song = data_.FindSong(id);
    // Every id passed the check above, so FindSong finds each one.
    song->Removed = true;
    song->ChangedAt = state;
  }
  // The service keeps no playlist entry of a song it no longer has.
  for (auto& playlist : data_.Playlists) {
    // Entries for the removed songs leave every stored playlist without a state change of their
    // own.
    std::erase_if(playlist.Entries, [&](const PlaylistEntryRecord& entry) {
      return std::find(songIds.begin(), songIds.end(), entry.SongId) != songIds.end();
    });
  }
  return {true, {}, {}, {}, {}};
}

EditOutcome LibraryStore::RemoveEntries(std::string_view playlistId, const std::vector<std::string>& entryIds,
                                        const std::vector<std::string>& songIds) {
  std::unique_lock lock(mutex_);
  PlaylistRecord* playlist = data_.FindPlaylist(playlistId);
  if (!playlist) return EditOutcome::Refused("unknown playlist");
  if (entryIds.empty()) return EditOutcome::Refused("no entries named");
  // Song ids pair with entry ids by position. Entries [e1, e2] with songs [s1, s2] require e1 to
  // hold s1 and e2 to hold s2.
  if (!songIds.empty() && songIds.size() != entryIds.size()) return EditOutcome::Refused("entries and songs differ");
  for (std::size_t i = 0; i < entryIds.size(); ++i) {
    const auto found = std::find_if(playlist->Entries.begin(), playlist->Entries.end(),
                                    [&](const PlaylistEntryRecord& entry) { return entry.EntryId == entryIds[i]; });
    if (found == playlist->Entries.end()) return EditOutcome::Refused("unknown entry");
    if (!songIds.empty() && found->SongId != songIds[i]) return EditOutcome::Refused("entry lists another song");
  }
  // A duplicate entry id passes the checks and removes that entry once.
  std::erase_if(playlist->Entries, [&](const PlaylistEntryRecord& entry) {
    return std::find(entryIds.begin(), entryIds.end(), entry.EntryId) != entryIds.end();
  });
  // No song is stamped; removing entries only raises the state.
  ++data_.State;
  return {true, {}, {}, {}, {}};
}

EditOutcome LibraryStore::RemovePlaylist(std::string_view playlistId) {
  std::unique_lock lock(mutex_);
  const auto before = data_.Playlists.size();
  // Every playlist with this id is removed, and the size check tells whether any matched.
  std::erase_if(data_.Playlists, [&](const PlaylistRecord& playlist) { return playlist.Id == playlistId; });
  if (data_.Playlists.size() == before) return EditOutcome::Refused("unknown playlist");
  ++data_.State;
  return {true, {}, {}, std::string(playlistId), {}};
}

EditOutcome LibraryStore::AddToPlaylist(std::string_view playlistId, const std::vector<std::string>& songIds) {
  std::unique_lock lock(mutex_);
  PlaylistRecord* playlist = data_.FindPlaylist(playlistId);
  if (!playlist) return EditOutcome::Refused("unknown playlist");
  if (songIds.empty()) return EditOutcome::Refused("no songs named");
  if (!AllSongsPresent(songIds)) return EditOutcome::Refused("unknown song");
  EditOutcome outcome{true, {}, {}, playlist->Id, playlist->Name};
  for (const auto& id : songIds) {
    // Each song gets a fresh entry id, so adding the same song twice makes two entries.
    PlaylistEntryRecord entry{data_.NewEntryId(), id};
    playlist->Entries.push_back(entry);
    outcome.Entries.push_back(std::move(entry));
  }
  ++data_.State;
  return outcome;
}

EditOutcome LibraryStore::NewPlaylist(std::string_view name, const std::vector<std::string>& songIds) {
  std::unique_lock lock(mutex_);
  if (name.empty()) return EditOutcome::Refused("a playlist needs a name");
  // Unlike AddToPlaylist, an empty song list is accepted here and makes an empty playlist.
  if (!AllSongsPresent(songIds)) return EditOutcome::Refused("unknown song");
  PlaylistRecord playlist{data_.NewPlaylistId(), std::string(name), false, {}};
  for (const auto& id : songIds) playlist.Entries.push_back({data_.NewEntryId(), id});
  // The outcome copies the entries before the playlist is moved into the data.
  EditOutcome outcome{true, {}, playlist.Entries, playlist.Id, playlist.Name};
  data_.AddPlaylist(std::move(playlist));
  ++data_.State;
  return outcome;
}

void LibraryStore::PutSong(const SongInput& input) {
  std::unique_lock lock(mutex_);
  // PutSong cannot be refused: it raises the state every time and passes the new state on with the
  // song.
  const std::int32_t state = ++data_.State;
  data_.PutSong(input, state);
}

}  // namespace LocalService
