/*
 * Reads and deletes library rows around an edit and keeps owner rows consistent. Each method holds
 * LibraryDatabase::Instance() for its whole unit of work, and changes to several rows run in one
 * transaction. Song deletions cascade to the albums, artists and genres that no remaining row
 * refers to. The deleted songs' offline files are removed only after the database handle is
 * released, so a transaction that throws leaves them in place. Playlist entries are written
 * through PlaylistEntryStore at consecutive positions.
 */
#include "Melodeck/Service/LibraryEditStore.h"

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Records/Album.h"
#include "Melodeck/Records/Artist.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Records/SongFilePath.h"
#include "Melodeck/Database/LibraryDatabase.h"
#include "Melodeck/Service/PlaylistEntryStore.h"
#include "Platform/Foundation/Log.h"

namespace Melodeck {
namespace {

using SQLite::Col;

// A removed song's offline copy goes with its row (the stream cache is
// emptied at every start). Logged, never thrown: the row is gone already.
void RemoveOfflineCopy(const Song& song) {
  // With no offline folder there is nothing to remove. When remove returns false without an error,
  // the file did not exist, and that case is not logged.
  const std::string& folder = AppState::OfflineFolder();
  if (folder.empty()) return;  // no app root: no offline folder
  std::error_code error;
  if (std::filesystem::remove(SongFilePath(folder, song), error)) {
    Foundation::Log("Offline copy removed with its song: ", song.ToString());
  } else if (error) {
    Foundation::Log("Offline copy of a removed song not removed: ", error.message());
  }
}

// Zero means "none" for every row identifier.
void AddId(std::set<std::int32_t>& ids, std::int32_t id) {
  if (id != 0) ids.insert(id);
}

}  // namespace

SongList LibraryEditStore::SongsOfArtist(std::int32_t artistId) {
  auto db = LibraryDatabase::Instance();
  return db->Table<Song>().Where(Col(&Song::ArtistId) == artistId).ToList();
}

SongList LibraryEditStore::SongsOfAlbum(std::int32_t albumId) {
  auto db = LibraryDatabase::Instance();
  return db->Table<Song>().Where(Col(&Song::AlbumId) == albumId).ToList();
}

SongList LibraryEditStore::SongsOfGenre(std::int32_t genreId) {
  auto db = LibraryDatabase::Instance();
  return db->Table<Song>().Where(Col(&Song::GenreId) == genreId).ToList();
}

// The row goes first, so a failing delete throws before the offline copy is touched.
void LibraryEditStore::DeleteSong(const Song& song) {
  LibraryDatabase::Instance()->Delete(song);
  RemoveOfflineCopy(song);
}

void LibraryEditStore::DeleteSongsAndEmptiedOwners(const SongList& songs) {
  SongList removed;
  {
  auto db = LibraryDatabase::Instance();
  db->RunInTransaction([&] {
    // The sets remove duplicates among owners shared by several songs, so each owner is checked
    // once.
    std::set<std::int32_t> albumIds;
    std::set<std::int32_t> artistIds;
    std::set<std::int32_t> genreIds;
    for (const auto& song : songs) {
      // The stored row, not the caller's copy, says where the song was.
      const auto stored = db->Table<Song>().Where(Col(&Song::Id) == song->Id).FirstOrDefault();
      if (!stored) continue;
      AddId(albumIds, stored->AlbumId);
      AddId(artistIds, stored->ArtistId);
      AddId(genreIds, stored->GenreId);
      db->Delete(stored);
      removed.push_back(stored);
    }
    // Albums are checked before artists because deleting an album adds its artist as a candidate.
    // For example, with songs 1 and 2 on album 7 by artist 3, album 7 is left with no song and
    // deleted, and artist 3 then goes if no song and no album names it.
    for (const std::int32_t albumId : albumIds) {
      if (db->Table<Song>().Where(Col(&Song::AlbumId) == albumId).Count() > 0) continue;
      const auto album = db->Table<Album>().Where(Col(&Album::Id) == albumId).FirstOrDefault();
      if (!album) continue;
      AddId(artistIds, album->ArtistId);
      db->Delete(album);
    }
    for (const std::int32_t artistId : artistIds) {
      if (db->Table<Song>().Where(Col(&Song::ArtistId) == artistId).Count() > 0) continue;
      if (db->Table<Album>().Where(Col(&Album::ArtistId) == artistId).Count() > 0) continue;
      db->Execute("DELETE FROM \"Artist\" WHERE \"Id\" = ?", artistId);
    }
    for (const std::int32_t genreId : genreIds) {
      if (db->Table<Song>().Where(Col(&Song::GenreId) == genreId).Count() > 0) continue;
      db->Execute("DELETE FROM \"Genre\" WHERE \"Id\" = ?", genreId);
    }
  });
  }
  for (const auto& song : removed) RemoveOfflineCopy(*song);
}

bool LibraryEditStore::SongTableIsEmpty() {
  // EXISTS yields 1 once a row is found and 0 otherwise, so no rows are counted.
  return LibraryDatabase::Instance()->ExecuteScalar<std::int32_t>("SELECT EXISTS (SELECT 1 FROM \"Song\")") == 0;
}

SongList LibraryEditStore::RemoveUnnamedSongs(const std::unordered_set<std::string>* namedSongs) {
  SongList removed;
  {
    auto db = LibraryDatabase::Instance();
    db->RunInTransaction([&] {
      // Comparing WriteCount before and after shows whether any statement below changed a row,
      // even when no song was unnamed.
      const std::int64_t writesBefore = db->WriteCount();
      // The identifiers are read as texts, without a record per song: most
      // are named, and a library holds many.
      std::vector<std::string> unnamed;
      std::string id;
      // With a null namedSongs, unnamed stays empty and only the orphan cleanup below runs.
      if (namedSongs) {
        db->CreateCommand("SELECT \"Id\" FROM \"Song\"").ForEachFirstText([&](std::string_view text) {
          // id is reused for every row, so each text is copied into the same string.
          id.assign(text);
          if (!namedSongs->contains(id)) unnamed.push_back(id);
        });
      }
      for (const std::string& unnamedId : unnamed) {
        const auto stored = db->Table<Song>().Where(Col(&Song::Id) == unnamedId).FirstOrDefault();
        if (!stored) continue;
        db->Delete(stored);
        removed.push_back(stored);
      }
      // Albums are deleted before artists, so an artist whose only album has just gone is deleted
      // in the same pass.
      db->Execute("DELETE FROM \"PlaylistEntry\" WHERE \"SongId\" NOT IN (SELECT \"Id\" FROM \"Song\")");
      db->Execute("DELETE FROM \"Album\" WHERE \"Id\" NOT IN (SELECT \"AlbumId\" FROM \"Song\")");
      db->Execute(
          "DELETE FROM \"Artist\" WHERE \"Id\" NOT IN (SELECT \"ArtistId\" FROM \"Song\") "
          "AND \"Id\" NOT IN (SELECT \"ArtistId\" FROM \"Album\")");
      db->Execute("DELETE FROM \"Genre\" WHERE \"Id\" NOT IN (SELECT \"GenreId\" FROM \"Song\")");
      // Rows left no report describes: the caches read the tables next.
      if (db->WriteCount() != writesBefore) AppState::NoteUnreportedLibraryWrites();
    });
  }
  for (const auto& song : removed) RemoveOfflineCopy(*song);
  return removed;
}

void LibraryEditStore::RemoveUnnamedPlaylists(const PlaylistNames& named) {
  auto db = LibraryDatabase::Instance();
  db->RunInTransaction([&] {
    // Deleting each unnamed playlist with its entries first leaves the second loop only the
    // entries of kept playlists. Those are checked by the pair of playlist service identifier and
    // entry identifier.
    for (const auto& playlist : db->Table<Playlist>().ToList()) {
      if (!named.Playlists.contains(playlist->RemoteId)) {
        db->Execute("DELETE FROM \"PlaylistEntry\" WHERE \"PlaylistId\" = ?", playlist->Id);
        db->Delete(playlist);
      }
    }
    for (const auto& entry : db->Table<PlaylistEntry>().ToList()) {
      if (!named.Entries.contains({entry->PlaylistRemoteId, entry->EntryId})) db->Delete(entry);
    }
  });
}

void LibraryEditStore::DeletePlaylist(const Playlist& playlist) {
  auto db = LibraryDatabase::Instance();
  db->RunInTransaction([&] {
    // Entries go before the playlist row, in the same transaction.
    db->Execute("DELETE FROM \"PlaylistEntry\" WHERE \"PlaylistId\" = ?", playlist.Id);
    db->Delete(playlist);
  });
}

void LibraryEditStore::DeleteEntry(const PlaylistEntry& entry) {
  auto db = LibraryDatabase::Instance();
  db->Delete(entry);
}

std::int32_t LibraryEditStore::NextEntryPosition(std::string_view remoteId) {
  auto db = LibraryDatabase::Instance();
  // MAX is NULL when the playlist has no entries, and COALESCE turns that into 0. With positions 0
  // to 4, the result is 5.
  return db->ExecuteScalar<std::int32_t>(
      "SELECT COALESCE(MAX(\"Position\") + 1, 0) FROM \"PlaylistEntry\" WHERE \"PlaylistRemoteId\" = ?",
      std::string(remoteId));
}

Playlist LibraryEditStore::FindOrAddPlaylist(std::string_view remoteId, std::string_view name) {
  auto db = LibraryDatabase::Instance();
  // A row found by service identifier is returned as stored, and its name is not replaced by
  // `name`.
  if (auto found = db->Table<Playlist>().Where(Col(&Playlist::RemoteId) == std::string(remoteId)).FirstOrDefault()) {
    return *found;
  }
  Playlist playlist;
  playlist.RemoteId = remoteId;
  playlist.Name = name;
  playlist.SourceFlag = false;
  db->Insert(playlist);
  return playlist;
}

void LibraryEditStore::StoreEntries(const Playlist& playlist, const std::vector<ServiceEntry>& entries,
                                    std::int32_t firstPosition) {
  auto db = LibraryDatabase::Instance();
  db->RunInTransaction([&] {
    // Positions run on from firstPosition: with 5 and three entries, they are 5, 6 and 7.
    std::int32_t position = firstPosition;
    for (const ServiceEntry& service : entries) {
      PlaylistEntryStore::Store(*db, playlist.Id, playlist.RemoteId, service.SongId, service.EntryId, position++);
    }
  });
}

void LibraryEditStore::AppendEntries(const Playlist& playlist, const std::vector<ServiceEntry>& entries) {
  const auto held = LibraryDatabase::Instance();  // the monitor is recursive: both calls below run inside this hold
  StoreEntries(playlist, entries, NextEntryPosition(playlist.RemoteId));
}

}  // namespace Melodeck
