// AppState's per-screen caches and their rebuild from the library database.
//
// Each rebuild reads its rows while holding the database monitor, then sorts
// and groups them with the monitor released, publishes the result as one new
// immutable snapshot, and finally asks the root controller to reload the
// list. The reload waits for the main thread, which takes the monitor to draw
// the list, so it must never run while this thread holds the monitor.

#include <cassert>
#include <utility>

#include "Melodeck/Core/AppState.h"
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

// A rebuild that reloads its list must start with the monitor free: the reload
// blocks on the main thread, which takes the monitor itself.
void CheckMonitorFreeForReload(bool reload) {
  assert(!reload || !LibraryDatabase::IsLockedByCurrentThread());
  static_cast<void>(reload);
}

void ReloadList(bool reload, void (MainViewController::*reloadMember)()) {
  if (!reload) return;
  if (const auto controller = AppState::RootController()) ((*controller).*reloadMember)();
}

template <typename Record>
void DropUnnamed(std::vector<std::shared_ptr<Record>>& records, std::string Record::*name) {
  std::erase_if(records, [name](const std::shared_ptr<Record>& record) { return ((*record).*name).empty(); });
}

template <typename Record>
std::shared_ptr<const GroupList<Record>> SortedSections(std::vector<std::shared_ptr<Record>> records,
                                                        std::string Record::*sortText) {
  StableSortByText(records, [sortText](const Record& record) -> const std::string& { return record.*sortText; });
  return std::make_shared<const GroupList<Record>>(
      GroupInOrder(records, [](const Record& record) -> const std::string& { return record.SectionKey; }));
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

void AppState::ResetCachesForTests() {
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
  CheckMonitorFreeForReload(reload);
  auto rows = ReadUnderMonitor(
      [](LibraryDatabase& database) { return database.Table<Playlist>().OrderBy(&Playlist::Name).ToList(); });
  SetPlaylists(std::make_shared<const PlaylistList>(std::move(rows)));
  ReloadList(reload, &MainViewController::ReloadPlaylists);
}

void AppState::RebuildSongs(bool reload) {
  CheckMonitorFreeForReload(reload);
  auto songs = std::make_shared<const SongList>(ReadUnderMonitor(
      [](LibraryDatabase& database) { return database.Table<Song>().OrderBy(&Song::Title).ToList(); }));
  SetAllSongs(songs);
  SetSongSections(std::make_shared<const GroupList<Song>>(
      GroupInOrder(*songs, [](const Song& song) -> const std::string& { return song.SectionKey; })));
  ReloadList(reload, &MainViewController::ReloadSongs);
}

void AppState::RebuildArtists(bool reload) {
  CheckMonitorFreeForReload(reload);
  auto rows = ReadUnderMonitor([](LibraryDatabase& database) { return database.Table<Artist>().ToList(); });
  DropUnnamed(rows, &Artist::Name);
  SetArtistSections(SortedSections(std::move(rows), &Artist::Name));
  ReloadList(reload, &MainViewController::ReloadArtists);
}

void AppState::RebuildAlbums(bool reload) {
  CheckMonitorFreeForReload(reload);
  auto rows = ReadUnderMonitor([](LibraryDatabase& database) { return database.Table<Album>().ToList(); });
  DropUnnamed(rows, &Album::Title);
  SetAlbumSections(SortedSections(std::move(rows), &Album::Title));
  ReloadList(reload, &MainViewController::ReloadAlbums);
}

void AppState::RebuildGenres(bool reload) {
  CheckMonitorFreeForReload(reload);
  auto rows = ReadUnderMonitor([](LibraryDatabase& database) { return database.Table<Genre>().ToList(); });
  SetGenreSections(SortedSections(std::move(rows), &Genre::Name));
  ReloadList(reload, &MainViewController::ReloadGenres);
}

}  // namespace Melodeck
