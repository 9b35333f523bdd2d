#pragma once
// AppState's per-screen caches of the library and their rebuild from the
// library database (defined in AppStateCaches.cpp; the snapshots live in
// CacheSlots there). See AppState.h for the rest of the hub.
//
// Immutable snapshots (empty lists until the first rebuild). A reader keeps
// the snapshot it got for as long as it needs; rebuilds publish new ones.
// The setters publish what they are given (null publishes an empty list).
// Threads: any, unless a member says otherwise.

#include <cstdint>
#include <functional>
#include <memory>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Caches/Group.h"
#include "Melodeck/Caches/Snapshot.h"

namespace Melodeck {

class Album;
class Artist;
class Genre;
struct LibraryWrites;

namespace AppState {

// Every song, by title in byte order (the database's order), equal titles
// by identifier.
Snapshot<SongList> AllSongs();
void SetAllSongs(std::shared_ptr<const SongList> songs);
// AllSongs grouped by Song::SectionKey.
Snapshot<GroupList<Song>> SongSections();
void SetSongSections(std::shared_ptr<const GroupList<Song>> sections);
// Named artists by name (the user's collation), grouped by Artist::SectionKey.
Snapshot<GroupList<Artist>> ArtistSections();
void SetArtistSections(std::shared_ptr<const GroupList<Artist>> sections);
// Titled albums by title (the user's collation), grouped by Album::SectionKey.
Snapshot<GroupList<Album>> AlbumSections();
void SetAlbumSections(std::shared_ptr<const GroupList<Album>> sections);
// Genres by name (the user's collation), grouped by Genre::SectionKey.
Snapshot<GroupList<Genre>> GenreSections();
void SetGenreSections(std::shared_ptr<const GroupList<Genre>> sections);
// Every playlist, by name in byte order (the database's order).
Snapshot<PlaylistList> Playlists();
void SetPlaylists(std::shared_ptr<const PlaylistList> playlists);

// Rebuilds every cache from the library database: the playlists first when
// `withPlaylists`, then artists, albums, songs and genres, each reloading
// its list in that order. The songs are made on the thread pool meanwhile
// (so they may be published before the artists); that work has ended when
// this returns.
void RebuildCaches(bool withPlaylists);
// Rebuilds the song, artist, album and genre caches from one moment of the
// library: every list's rows are brought up to date first, one list after
// the other, each under the monitor for its read only, and `upToDate` is
// then called on this thread; writes after that are the next rebuild's.
// The lists are then sorted, grouped and published, and reloaded (artists,
// albums, songs, genres). Locks and errors as the rebuilds below; when
// `upToDate` is not called (an error before), nothing was published.
void RebuildCachesTogether(const std::function<void()>& upToDate);
// Each brings its rows up to date under the database monitor (merging
// what NoteLibraryWrites reported when the reports' write counts follow on
// from its last rebuild with no gap, else reading the table), sorts and groups with the monitor
// released, publishes the new snapshot, and then, when `reload`, calls the
// matching reload member of the root controller (which waits for the main
// thread). A rebuild must be called without the database monitor held
// (asserted in debug builds). Database errors propagate (the monitor is
// released and the cache keeps its old snapshot). Two rebuilds of one
// cache may race: the one that read the database last is the one that
// stays published. AllSongs and SongSections are published together, as
// one value; two separate loads may still straddle a rebuild.
void RebuildPlaylists(bool reload = true);
void RebuildArtists(bool reload = true);
void RebuildAlbums(bool reload = true);
void RebuildSongs(bool reload = true);
void RebuildGenres(bool reload = true);

// Called by a batch of library writes right after its commit, with the
// monitor still held: it began at write count `before`
// (LibraryDatabase::WriteCount), committed at `after`, and wrote `writes`
// to the song, artist, album and genre tables (every row it wrote there,
// as stored). The next rebuilds merge them instead of reading the tables.
void NoteLibraryWrites(std::int64_t before, std::int64_t after, LibraryWrites&& writes) noexcept;
// With the monitor held: rows were written to those tables that no report
// will describe (a batch inside another one); the next rebuilds read.
void NoteUnreportedLibraryWrites() noexcept;

}  // namespace AppState
}  // namespace Melodeck
