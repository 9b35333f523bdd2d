#pragma once
// The library database's side of the edits: the rows an edit reads before it
// asks the service, and the changes it makes once the service has confirmed.
//
// Every member takes the library database's monitor for its whole unit of
// work and writes in one transaction, so a failed write leaves nothing half
// done. They may be called from any thread holding no transaction of its
// own; they never wait for the main thread. Database errors propagate
// (SQLite::SQLiteException).

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Records/Playlist.h"
#include "Melodeck/Records/PlaylistEntry.h"
#include "Melodeck/Service/EditReply.h"
#include "Melodeck/Service/PlaylistNames.h"
#include "Melodeck/Records/Song.h"

namespace Melodeck {

class LibraryEditStore {
 public:
  LibraryEditStore() = delete;

  // The songs of one artist, album (every song on it, whoever sings it) or
  // genre, in the table's order.
  static SongList SongsOfArtist(std::int32_t artistId);
  static SongList SongsOfAlbum(std::int32_t albumId);
  static SongList SongsOfGenre(std::int32_t genreId);

  // Deletes the song's row (nothing when it is gone already), then its
  // offline copy, if any (a failure is logged).
  static void DeleteSong(const Song& song);
  // Deletes the songs, then every album they were on that no song refers to
  // any more, then every artist of those songs and albums that no song and no
  // album refers to any more, and every genre of those songs that no song
  // refers to any more, so the lists never show an empty one; once
  // committed, removes the songs' offline copies as DeleteSong does.
  static void DeleteSongsAndEmptiedOwners(const SongList& songs);
  // After a read of the whole library: deletes every song whose identifier
  // `namedSongs` does not hold (none when it is null: the read named every
  // song the table holds), then the playlist entries of songs the
  // table no longer has, the albums no song is on, the artists no song and
  // no album refers to and the genres no song refers to; once committed,
  // removes the deleted songs' offline copies as DeleteSong does. Returns
  // the deleted songs. The list caches read the tables at their next
  // rebuild.
  static SongList RemoveUnnamedSongs(const std::unordered_set<std::string>* namedSongs);
  // Whether the song table holds no row. Throws what the database throws.
  static bool SongTableIsEmpty();
  // After a read of every playlist: deletes the playlists whose service
  // identifiers `named` does not hold, with their entries, and the entries
  // of the others that it does not name.
  static void RemoveUnnamedPlaylists(const PlaylistNames& named);
  // Deletes the playlist row and its entries.
  static void DeletePlaylist(const Playlist& playlist);
  static void DeleteEntry(const PlaylistEntry& entry);

  // Where new entries of the playlist with service identifier `remoteId`
  // start: one past the highest position it has, 0 when it has none.
  static std::int32_t NextEntryPosition(std::string_view remoteId);
  // The playlist with service identifier `remoteId`, or a new row (with
  // `name`, not from the service's automatic lists) inserted for it.
  static Playlist FindOrAddPlaylist(std::string_view remoteId, std::string_view name);
  // Writes the service's new entries of a playlist: each takes the row with
  // the same playlist, song and entry identifiers, or a new one, with the
  // positions `firstPosition`, `firstPosition` + 1, ... in order, flagged.
  static void StoreEntries(const Playlist& playlist, const std::vector<ServiceEntry>& entries,
                           std::int32_t firstPosition);
  // StoreEntries from NextEntryPosition, both under one hold of the monitor,
  // so additions to one playlist at once (or one while a refresh writes it)
  // never take the same positions.
  static void AppendEntries(const Playlist& playlist, const std::vector<ServiceEntry>& entries);
};

}  // namespace Melodeck
