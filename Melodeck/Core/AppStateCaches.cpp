// AppState's per-screen caches and their rebuild from the library database.
//
// Each rebuild brings its rows up to date while holding the database
// monitor: the songs, artists, albums and genres by merging what import
// batches reported since the last rebuild, or else by reading the table
// (IncrementalRows); the playlists always by reading. It then sorts and
// groups them with the monitor released, publishes the result as one new
// immutable snapshot unless a rebuild that read later has published already
// (CacheSlot), and finally asks the root controller to reload the list.
// The song list and its sections are one value, published together. The
// reload waits for the main thread, which takes the monitor to draw the
// list, so it must never run while this thread holds the monitor.
// RebuildCaches rebuilds the songs on the thread pool meanwhile (SongsAhead)
// and reloads their list in its own turn; that work has ended when
// RebuildCaches returns.

#include <atomic>
#include <cassert>
#include <functional>
#include <future>
#include <utility>

#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Caches/CacheSlot.h"
#include "Melodeck/Caches/IncrementalRows.h"
#include "Melodeck/Core/MainViewController.h"
#include "Melodeck/Records/Album.h"
#include "Melodeck/Records/Artist.h"
#include "Melodeck/Records/Genre.h"
#include "Melodeck/Records/Playlist.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Database/LibraryDatabase.h"
#include "Melodeck/Caches/TextCollator.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Foundation/ThreadPool.h"

namespace Melodeck {
namespace {

template <typename T>
std::shared_ptr<const T> EmptyList() {
  static const std::shared_ptr<const T> empty = std::make_shared<const T>();
  return empty;
}

// The song list and its sections, made by one rebuild.
struct SongCaches {
  std::shared_ptr<const SongList> All = EmptyList<SongList>();
  std::shared_ptr<const GroupList<Song>> Sections = EmptyList<GroupList<Song>>();
};

template <typename T>
struct EmptySlot : CacheSlot<T> {
  EmptySlot() : CacheSlot<T>(EmptyList<T>()) {}
};

EmptySlot<SongCaches> songCaches;
EmptySlot<GroupList<Artist>> artistSections;
EmptySlot<GroupList<Album>> albumSections;
EmptySlot<GroupList<Genre>> genreSections;
EmptySlot<PlaylistList> playlists;
// Numbers the playlist reads, which the monitor orders.
std::uint64_t playlistReads = 0;  // guarded by the library database's monitor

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
  auto controller = AppState::RootController();
  if (!controller) return;
  ((*controller).*reloadMember)();
  // The root controller holds the screens and their views: when the root is
  // replaced meanwhile, this reference is the last, and it is let go on the
  // main thread, where views are destroyed.
  if (!Foundation::IsMainThread()) Foundation::NSRunLoop::Main().InvokeAsync([last = std::move(controller)] {});
}

template <typename Record>
std::shared_ptr<const GroupList<Record>> Sections(const std::vector<std::shared_ptr<Record>>& sorted) {
  return std::make_shared<const GroupList<Record>>(
      GroupInOrder(sorted, [](const Record& record) -> const auto& { return record.SectionKey; }));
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

// Reads the whole table, the records made in blocks: the caches keep every
// row of a table alive together until the next rebuild.
template <typename Record>
std::vector<std::shared_ptr<Record>> ReadTable(LibraryDatabase& database) {
  return database.Table<Record>().ToListInBlocks();
}

// Lists a rebuild of a list shown in sections (artists, albums, genres) and
// publishes it grouped.
template <typename Update, typename Record>
void PublishSections(Update& update, CacheSlot<GroupList<Record>>& sections) {
  const std::uint64_t generation = update.Generation();
  sections.Publish(Sections(update.List()), generation);
}

// The rebuild of a list shown in sections: rows brought up to date, grouped,
// published, then the list reloaded.
template <typename Record, typename Key>
void RebuildSections(IncrementalRows<Record, Key, std::int32_t>& rows, CacheSlot<GroupList<Record>>& sections,
                     bool reload, void (MainViewController::*reloadMember)()) {
  CheckMonitorFree();
  auto update = rows.Take(ReadTable<Record>);
  PublishSections(update, sections);
  ReloadList(reload, reloadMember);
}

using SongUpdate = decltype(songRows)::Update;

// Lists a rebuild of the songs and publishes them with their sections.
void PublishSongs(SongUpdate& update) {
  const std::uint64_t generation = update.Generation();
  auto songs = std::make_shared<const SongList>(update.List());
  auto sections = Sections(*songs);
  songCaches.Publish(std::make_shared<const SongCaches>(SongCaches{std::move(songs), std::move(sections)}), generation);
}

// Reads the playlists and publishes them, without the reload.
void PublishPlaylists() {
  CheckMonitorFree();
  std::uint64_t generation = 0;
  auto rows = ReadUnderMonitor([&generation](LibraryDatabase& database) {
    generation = ++playlistReads;
    return database.Table<Playlist>().OrderBy(&Playlist::Name).ToList();
  });
  playlists.Publish(std::make_shared<const PlaylistList>(std::move(rows)), generation);
}

// Rebuilds and publishes the songs on the thread pool, without the reload,
// while the lists before them are rebuilt and shown: reading and sorting
// every song takes far longer than all the other lists together, and the
// first of them waits for the main thread, which is still launching at
// start-up. Finish (or the destructor) returns once the work item has run,
// or takes its place before it starts, so nothing of it runs after the
// rebuild that made it; it says whether the songs were published (they may
// be out of date by then). Errors are dropped here: the caller then
// rebuilds the songs itself, meets them again and lets them through.
class SongsAhead {
 public:
  SongsAhead() : state_(std::make_shared<State>()), finished_(state_->Done.get_future()) {
    const bool queued = Foundation::ThreadPool::Shared().QueueWorkItem([state = state_] {
      if (state->Claimed.exchange(true)) return;
      try {
        AppState::RebuildSongs(false);
        state->Published = true;
      } catch (...) {
      }
      state->Done.set_value();
    });
    if (!queued) {  // the pool is shutting down: the caller rebuilds the songs itself
      state_->Claimed = true;
      finished_ = {};
    }
  }
  SongsAhead(const SongsAhead&) = delete;
  SongsAhead& operator=(const SongsAhead&) = delete;
  ~SongsAhead() { Finish(); }

  bool Finish() {
    if (finished_.valid() && state_->Claimed.exchange(true)) finished_.wait();
    finished_ = {};
    return state_->Published;
  }

 private:
  struct State {
    std::atomic<bool> Claimed{false};  // by the work item or by Finish, whichever comes first
    bool Published = false;            // written by the work item before Done is set
    std::promise<void> Done;           // set once the work item has run
  };
  std::shared_ptr<State> state_;
  std::future<void> finished_;
};

}  // namespace

Snapshot<SongList> AppState::AllSongs() { return Snapshot<SongList>(songCaches.Load()->All); }
void AppState::SetAllSongs(std::shared_ptr<const SongList> songs) {
  songCaches.Update([&](const SongCaches& current) {
    return std::make_shared<const SongCaches>(SongCaches{songs ? std::move(songs) : EmptyList<SongList>(), current.Sections});
  });
}
Snapshot<GroupList<Song>> AppState::SongSections() { return Snapshot<GroupList<Song>>(songCaches.Load()->Sections); }
void AppState::SetSongSections(std::shared_ptr<const GroupList<Song>> sections) {
  songCaches.Update([&](const SongCaches& current) {
    return std::make_shared<const SongCaches>(
        SongCaches{current.All, sections ? std::move(sections) : EmptyList<GroupList<Song>>()});
  });
}
Snapshot<GroupList<Artist>> AppState::ArtistSections() { return Snapshot<GroupList<Artist>>(artistSections.Load()); }
void AppState::SetArtistSections(std::shared_ptr<const GroupList<Artist>> sections) {
  artistSections.Store(std::move(sections));
}
Snapshot<GroupList<Album>> AppState::AlbumSections() { return Snapshot<GroupList<Album>>(albumSections.Load()); }
void AppState::SetAlbumSections(std::shared_ptr<const GroupList<Album>> sections) {
  albumSections.Store(std::move(sections));
}
Snapshot<GroupList<Genre>> AppState::GenreSections() { return Snapshot<GroupList<Genre>>(genreSections.Load()); }
void AppState::SetGenreSections(std::shared_ptr<const GroupList<Genre>> sections) {
  genreSections.Store(std::move(sections));
}
Snapshot<PlaylistList> AppState::Playlists() { return Snapshot<PlaylistList>(playlists.Load()); }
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

namespace {

void ResetCachesForTests() {
  songRows.Reset();
  artistRows.Reset();
  albumRows.Reset();
  genreRows.Reset();
  songCaches.Store(nullptr);
  artistSections.Store(nullptr);
  albumSections.Store(nullptr);
  genreSections.Store(nullptr);
  playlists.Store(nullptr);
}

[[maybe_unused]] const bool cachesResetRegistered = (AppState::AddResetForTests(&ResetCachesForTests), true);

}  // namespace

void AppState::RebuildCaches(bool withPlaylists) {
  if (withPlaylists) PublishPlaylists();
  // After the playlists' short read, so that their list does not wait for
  // the songs'.
  SongsAhead songsAhead;
  if (withPlaylists) ReloadList(true, &MainViewController::ReloadPlaylists);
  RebuildArtists();
  RebuildAlbums();
  // Songs written meanwhile (while the lists before them reloaded) are
  // listed too: the songs are then rebuilt again.
  if (songsAhead.Finish() && songRows.IsCurrent()) {
    ReloadList(true, &MainViewController::ReloadSongs);
  } else {
    RebuildSongs();
  }
  RebuildGenres();
}

void AppState::RebuildPlaylists(bool reload) {
  PublishPlaylists();
  ReloadList(reload, &MainViewController::ReloadPlaylists);
}

void AppState::RebuildSongs(bool reload) {
  CheckMonitorFree();
  auto update = songRows.Take(ReadTable<Song>);
  PublishSongs(update);
  ReloadList(reload, &MainViewController::ReloadSongs);
}

void AppState::RebuildCachesTogether(const std::function<void()>& upToDate) {
  CheckMonitorFree();
  // In the one order every holder of several of these takes them.
  auto songs = songRows.Take(ReadTable<Song>);
  auto artists = artistRows.Take(ReadTable<Artist>);
  auto albums = albumRows.Take(ReadTable<Album>);
  auto genres = genreRows.Take(ReadTable<Genre>);
  upToDate();
  PublishSections(artists, artistSections);
  PublishSections(albums, albumSections);
  PublishSongs(songs);
  PublishSections(genres, genreSections);
  ReloadList(true, &MainViewController::ReloadArtists);
  ReloadList(true, &MainViewController::ReloadAlbums);
  ReloadList(true, &MainViewController::ReloadSongs);
  ReloadList(true, &MainViewController::ReloadGenres);
}

void AppState::RebuildArtists(bool reload) {
  RebuildSections(artistRows, artistSections, reload, &MainViewController::ReloadArtists);
}

void AppState::RebuildAlbums(bool reload) {
  RebuildSections(albumRows, albumSections, reload, &MainViewController::ReloadAlbums);
}

void AppState::RebuildGenres(bool reload) {
  RebuildSections(genreRows, genreSections, reload, &MainViewController::ReloadGenres);
}

}  // namespace Melodeck
