// AppState's per-screen caches and their rebuild from the library database.
//
// Each rebuild brings its rows up to date while holding the database
// monitor: the songs, artists, albums and genres by merging what import
// batches reported since the last rebuild, or else by reading the table
// (IncrementalRows); the playlists always by reading. It then sorts and
// groups them with the monitor released, publishes the result as one new
// immutable snapshot, and finally asks the root controller to reload the
// list. The reload waits for the main thread, which takes the monitor to draw
// the list, so it must never run while this thread holds the monitor.

#include <cassert>
#include <utility>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/IncrementalRows.h"
#include "Melodeck/Core/MainViewController.h"
#include "Melodeck/Core/Model/Album.h"
#include "Melodeck/Core/Model/Artist.h"
#include "Melodeck/Core/Model/Genre.h"
#include "Melodeck/Core/Model/Playlist.h"
#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Core/Orm/LibraryDatabase.h"
#include "Melodeck/Core/SharedSlot.h"
#include "Melodeck/Core/TextCollator.h"

namespace Melodeck {
namespace {

template <typename T>
std::shared_ptr<const T> EmptyList() {
  static const std::shared_ptr<const T> empty = std::make_shared<const T>();
  return empty;
}

// A slot that never holds null: readers always get a list, empty at first.
template <typename T>
class CacheSlot {
 public:
  CacheSlot() : slot_(EmptyList<T>()) {}
  Snapshot<T> Load() const { return Snapshot<T>(slot_.Load()); }
  void Store(std::shared_ptr<const T> value) { slot_.Store(value ? std::move(value) : EmptyList<T>()); }

 private:
  SharedSlot<const T> slot_;
};

CacheSlot<SongList> allSongs;
CacheSlot<GroupList<Song>> songSections;
CacheSlot<GroupList<Artist>> artistSections;
CacheSlot<GroupList<Album>> albumSections;
CacheSlot<GroupList<Genre>> genreSections;
CacheSlot<PlaylistList> playlists;

// Runs `read` on the library database with its monitor held only for the read.
template <typename Read>
auto ReadUnderMonitor(Read read) {
  const auto database = LibraryDatabase::Instance();
  return read(*database);
}

// A rebuild must start with the monitor free: the reload blocks on the main
// thread, which takes the monitor itself, and the kept rows are locked
// before the monitor.
void CheckMonitorFree() { assert(!LibraryDatabase::IsLockedByCurrentThread()); }

void ReloadList(bool reload, void (MainViewController::*reloadMember)()) {
  if (!reload) return;
  if (const auto controller = AppState::RootController()) ((*controller).*reloadMember)();
}

template <typename Record>
std::shared_ptr<const GroupList<Record>> Sections(const std::vector<std::shared_ptr<Record>>& sorted) {
  return std::make_shared<const GroupList<Record>>(
      GroupInOrder(sorted, [](const Record& record) -> const std::string& { return record.SectionKey; }));
}

// The list orders: songs by title in byte order, the others by name in the
// user's collation; artists and albums without a name are left out. Equal
// keys go by row identifier.
std::optional<std::string_view> SongKey(const Song& song) { return song.Title; }
std::optional<std::string> ArtistKey(const Artist& artist) {
  if (artist.Name.empty()) return std::nullopt;
  return TextCollator::SortKey(artist.Name);
}
std::optional<std::string> AlbumKey(const Album& album) {
  if (album.Title.empty()) return std::nullopt;
  return TextCollator::SortKey(album.Title);
}
std::optional<std::string> GenreKey(const Genre& genre) { return TextCollator::SortKey(genre.Name); }

template <typename Record>
std::int32_t RowId(const Record& record) {
  return record.Id;
}
std::string_view SongId(const Song& song) { return song.Id; }

IncrementalRows<Song, std::string_view, std::string_view> songRows(SongKey, SongId);
IncrementalRows<Artist, std::string, std::int32_t> artistRows(ArtistKey, RowId<Artist>);
IncrementalRows<Album, std::string, std::int32_t> albumRows(AlbumKey, RowId<Album>);
IncrementalRows<Genre, std::string, std::int32_t> genreRows(GenreKey, RowId<Genre>);

template <typename Record>
std::vector<std::shared_ptr<Record>> ReadTable(LibraryDatabase& database) {
  return database.Table<Record>().ToList();
}

}  // namespace

Snapshot<SongList> AppState::AllSongs() { return allSongs.Load(); }
void AppState::SetAllSongs(std::shared_ptr<const SongList> songs) { allSongs.Store(std::move(songs)); }
Snapshot<GroupList<Song>> AppState::SongSections() { return songSections.Load(); }
void AppState::SetSongSections(std::shared_ptr<const GroupList<Song>> sections) {
  songSections.Store(std::move(sections));
}
Snapshot<GroupList<Artist>> AppState::ArtistSections() { return artistSections.Load(); }
void AppState::SetArtistSections(std::shared_ptr<const GroupList<Artist>> sections) {
  artistSections.Store(std::move(sections));
}
Snapshot<GroupList<Album>> AppState::AlbumSections() { return albumSections.Load(); }
void AppState::SetAlbumSections(std::shared_ptr<const GroupList<Album>> sections) {
  albumSections.Store(std::move(sections));
}
Snapshot<GroupList<Genre>> AppState::GenreSections() { return genreSections.Load(); }
void AppState::SetGenreSections(std::shared_ptr<const GroupList<Genre>> sections) {
  genreSections.Store(std::move(sections));
}
Snapshot<PlaylistList> AppState::Playlists() { return playlists.Load(); }
void AppState::SetPlaylists(std::shared_ptr<const PlaylistList> lists) { playlists.Store(std::move(lists)); }

void AppState::NoteLibraryWrites(std::int64_t before, std::int64_t after, LibraryWrites&& writes) noexcept {
  songRows.Note(before, after, std::move(writes.Songs));
  artistRows.Note(before, after, std::move(writes.Artists));
  albumRows.Note(before, after, std::move(writes.Albums));
  genreRows.Note(before, after, std::move(writes.Genres));
}

void AppState::NoteUnreportedLibraryWrites() noexcept {
  songRows.NoteUnreportedWrites();
  artistRows.NoteUnreportedWrites();
  albumRows.NoteUnreportedWrites();
  genreRows.NoteUnreportedWrites();
}

void AppState::ResetCachesForTests() {
  songRows.Reset();
  artistRows.Reset();
  albumRows.Reset();
  genreRows.Reset();
  allSongs.Store(nullptr);
  songSections.Store(nullptr);
  artistSections.Store(nullptr);
  albumSections.Store(nullptr);
  genreSections.Store(nullptr);
  playlists.Store(nullptr);
}

void AppState::RebuildCaches(bool withPlaylists) {
  if (withPlaylists) RebuildPlaylists();
  RebuildArtists();
  RebuildAlbums();
  RebuildSongs();
  RebuildGenres();
}

void AppState::RebuildPlaylists(bool reload) {
  CheckMonitorFree();
  auto rows = ReadUnderMonitor(
      [](LibraryDatabase& database) { return database.Table<Playlist>().OrderBy(&Playlist::Name).ToList(); });
  SetPlaylists(std::make_shared<const PlaylistList>(std::move(rows)));
  ReloadList(reload, &MainViewController::ReloadPlaylists);
}

void AppState::RebuildSongs(bool reload) {
  CheckMonitorFree();
  auto songs = std::make_shared<const SongList>(songRows.Rebuild(ReadTable<Song>));
  SetAllSongs(songs);
  SetSongSections(Sections(*songs));
  ReloadList(reload, &MainViewController::ReloadSongs);
}

void AppState::RebuildArtists(bool reload) {
  CheckMonitorFree();
  SetArtistSections(Sections(artistRows.Rebuild(ReadTable<Artist>)));
  ReloadList(reload, &MainViewController::ReloadArtists);
}

void AppState::RebuildAlbums(bool reload) {
  CheckMonitorFree();
  SetAlbumSections(Sections(albumRows.Rebuild(ReadTable<Album>)));
  ReloadList(reload, &MainViewController::ReloadAlbums);
}

void AppState::RebuildGenres(bool reload) {
  CheckMonitorFree();
  SetGenreSections(Sections(genreRows.Rebuild(ReadTable<Genre>)));
  ReloadList(reload, &MainViewController::ReloadGenres);
}

}  // namespace Melodeck
