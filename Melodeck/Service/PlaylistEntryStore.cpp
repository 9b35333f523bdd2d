/*
 * Finds the playlist entry row matching playlist, remote playlist, song and entry identifiers, or
 * makes one. It then sets the position and flag and writes it through SaveRow.
 */
#include "Melodeck/Service/PlaylistEntryStore.h"

#include <memory>

#include "Melodeck/Records/PlaylistEntry.h"
#include "Melodeck/Service/SaveRow.h"

namespace Melodeck {

void PlaylistEntryStore::Store(LibraryDatabase& database, std::int32_t playlistId,
                               const std::string& playlistRemoteId, const std::string& songId,
                               const std::string& entryId, std::int32_t position) {
  using SQLite::Col;
  auto entry = database.Table<PlaylistEntry>()
                   .Where(Col(&PlaylistEntry::PlaylistId) == playlistId &&
                          Col(&PlaylistEntry::PlaylistRemoteId) == playlistRemoteId &&
                          Col(&PlaylistEntry::SongId) == songId && Col(&PlaylistEntry::EntryId) == entryId)
                   .FirstOrDefault();
  // Only a new row needs its identifying columns set.
  if (!entry) {
    entry = std::make_shared<PlaylistEntry>();
    entry->PlaylistId = playlistId;
    entry->PlaylistRemoteId = playlistRemoteId;
    entry->SongId = songId;
  }
  // Set for found and new rows alike, so a found row's position is replaced.
  entry->EntryId = entryId;
  entry->Position = position;
  entry->Flag = true;
  SaveRow(database, entry);
}

}  // namespace Melodeck
