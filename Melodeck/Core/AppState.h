#pragma once
// The program's hub: the folders, the shared objects (cookie store, the one
// player, the signed-in client, the root controller), the per-screen caches of
// the library and their rebuild, the network-activity counter and small text
// helpers, and the play queue with play control.
//
// AppState is a class of static members, split over AppState.cpp (life cycle,
// folders, shared objects, seams, platform), AppStateNetwork.cpp (activity
// counter, reachability answer, no-connection alert), AppStateText.cpp (section keys, time texts) and
// AppStateCaches.cpp (caches and rebuilds); CheckRemoteHost lives with the
// reachability helper in the service library, and the play queue in the
// playback library (Melodeck/Playback/AppStatePlayQueue.cpp), next to the
// player it drives.
//
// Life cycle: Initialise() runs the start-up (folders, clean-up of the stream
// cache, the library database's path, the idle player). Any member that needs it initialises with the
// default configuration on first use, so the program may simply start using
// AppState; tests call Initialise with their own configuration and
// ResetForTests() between tests (with no other thread running).
//
// Threads: every member may be called from any thread unless it says
// otherwise. Shared objects and caches are held in SharedSlots: a reader gets
// a reference-counted snapshot that a later replacement never changes.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include <vector>

#include "Melodeck/Core/AppStateConfiguration.h"
#include "Melodeck/Core/Group.h"
#include "Melodeck/Core/Snapshot.h"

namespace Net {
class CookieStore;
}

namespace Melodeck {

class Album;
class Artist;
class CachedAudioStream;
class DownloadQueue;
class Genre;
struct LibraryWrites;
class MainViewController;
class MusicServiceBase;
class Playlist;
class ProgressDisplay;
class Song;
class StreamingPlayer;

using SongList = std::vector<std::shared_ptr<Song>>;
using PlaylistList = std::vector<std::shared_ptr<Playlist>>;

// Receivers of the download worker's calls (AppState::ResumeCurrentStream,
// StopIfCurrent and SkipIfCurrent) that take the play queue's place: tests of the
// download worker install them to see each call as it is made, on the
// worker's thread. The program installs none.
struct PlaybackHooks {
  std::function<void(const std::shared_ptr<Song>& song, const std::shared_ptr<CachedAudioStream>& stream)>
      ResumeCurrentStream;
  std::function<void(const std::shared_ptr<Song>& song)> StopIfCurrent;
  std::function<void(const std::shared_ptr<Song>& song)> SkipIfCurrent;
};

class AppState {
 public:
  AppState() = delete;

  // --- Life cycle --------------------------------------------------------

  // Runs the start-up with `configuration`: fixes the folders, prepares them
  // (AppFolders::PrepareForStartUp: the stream cache is emptied), gives the
  // library database its path (DatabasePath; it opens on first use), seeds
  // the random source and makes the idle player. Throws std::logic_error when
  // AppState is already initialised, and the folder errors of
  // PrepareForStartUp (AppState then stays uninitialised).
  static void Initialise(AppStateConfiguration configuration = {});
  static bool IsInitialised() noexcept;
  // Back to the state before Initialise: folders forgotten, every slot, seam,
  // cache and counter emptied. Tests only, with no other thread running.
  static void ResetForTests();

  // --- Folders (fixed by the start-up) ----------------------------------

  static const std::string& AppRoot();
  static const std::string& DatabasePath();
  // These three end with the path separator.
  static const std::string& CacheFolder();
  static const std::string& OfflineFolder();
  static const std::string& DocumentsFolder();

  // --- Shared objects ---------------------------------------------------

  // The one cookie store of the HTTP client (null until the service client's
  // transport installs it).
  static std::shared_ptr<Net::CookieStore> Cookies();
  static void SetCookies(std::shared_ptr<Net::CookieStore> cookies);

  // The one player. An idle one is made by the start-up (when a player factory
  // is configured); the play queue replaces it on every song change.
  static std::shared_ptr<StreamingPlayer> Player();
  static void SetPlayer(std::shared_ptr<StreamingPlayer> player);
  // A new idle player from the configured factory; null without one.
  static std::shared_ptr<StreamingPlayer> MakePlayer();

  // The song being played; null before the first. Set by the play queue and
  // by the player when it starts a song.
  static std::shared_ptr<Song> CurrentSong();
  static void SetCurrentSong(std::shared_ptr<Song> song);

  // The play queue's random source, seeded by the start-up. Not synchronised:
  // only the play queue uses it, under its own lock.
  static std::mt19937_64& Random();

  // The signed-in service client; null until a sign-in stores one.
  static std::shared_ptr<MusicServiceBase> CurrentAccount();
  static void SetCurrentAccount(std::shared_ptr<MusicServiceBase> account);

  // The root controller, installed by the application delegate at launch (or
  // a test's fake). Null before: reloads are then skipped.
  static std::shared_ptr<MainViewController> RootController();
  static void SetRootController(std::shared_ptr<MainViewController> controller);
  // MainViewController::ShowPlayer on the root controller, on the calling
  // thread (callers are on the main thread). Nothing without a controller.
  static void ShowPlayer();

  // --- Seams ---------------------------------------------------------------

  // The download queue (null until the offline store installs itself).
  static std::shared_ptr<DownloadQueue> Downloads();
  static void SetDownloadQueue(std::shared_ptr<DownloadQueue> queue);

  // Counts one play for the rating prompt; nothing until a counter is set.
  static void RegisterRatingUse();
  static void SetRatingUse(std::function<void()> registerUse);

  // Songs that have left the library (a whole read no longer names them)
  // leave the play queue too: the handler the program installs (the play
  // queue's) is told; nothing until one is set. Any thread, with the
  // library database's monitor free.
  static void ForgetRemovedSongs(const SongList& songs);
  static void SetRemovedSongsHandler(std::function<void(const SongList& songs)> handler);

  // Where the service client shows its progress boxes (null until the user
  // interface installs its progress HUD: no box is shown).
  static std::shared_ptr<ProgressDisplay> Progress();
  static void SetProgressDisplay(std::shared_ptr<ProgressDisplay> display);

  // --- Play queue and play control ----------------------------------------
  //
  // Defined in the playback library (a program that calls them links
  // MelodeckPlayback), which sees both this hub and the player; see
  // Melodeck/Playback/PlayQueue.h for the queue's rules and locks.
  //
  // The queue: the current song, a prepared next song, songs lined up to play
  // next (UpNext, taken from the front), the songs played before (History,
  // oldest first) and the rest of the chosen list (Pending), or the whole
  // library (LibraryMode). A worker thread prepares the next song ahead of
  // time and queues its download. Songs are told apart by Song::Id.
  //
  // Threads: the commands may be called from any thread (the main thread in
  // the program); they are serialised, and each song change disposes the
  // player, and then its input stream, before the next player starts. The
  // screen notices go to the main thread without waiting.

  // Plays from the songs screen (`wholeLibrary`: the queue is AllSongs) or
  // from an artist's songs (`albumId` SongLists::kAllAlbums) or an album's.
  // A null song starts the list's first; the current song only shows the
  // player. An empty list, or one without the song, does nothing (logged).
  static void PlaySongs(const std::shared_ptr<Song>& song, std::int32_t artistId, std::int32_t albumId,
                        bool wholeLibrary);
  static void PlayGenre(const std::shared_ptr<Song>& song, std::int32_t genreId);
  static void PlayPlaylist(const std::shared_ptr<Song>& song, const Playlist& playlist);
  // Moves on to the prepared next song (waiting for the worker); with none
  // the player stops and the play state false is posted once.
  static void Next();
  // Goes back to the last song played; with no history restarts the song.
  static void Previous();
  // Pauses, resumes, or plays the current song again when stopped (or when
  // the player cannot resume).
  static void PlayPause();
  // Makes `song` the next to play and queues its download first.
  static void PlayNext(const std::shared_ptr<Song>& song);
  static void ToggleShuffle();
  // Repeat off (0), all (1), one (2), off again; a stored value outside
  // 0..2 counts as off.
  static void CycleRepeat();
  // Restarts the current song's stream at `fraction` (0..1) of the whole
  // song, within the bytes already downloaded. Nothing (logged) without a
  // stream or when its length is unknown.
  static void SeekCurrentSong(float fraction);
  // The download worker's calls. They return at once: the work happens on
  // the main thread, where the song is checked against the current one.
  // Enough of `song` is cached in `stream` to start playing it: when it is
  // still the current song, the player takes a share of the stream (the
  // worker then leaves disposing it to the player's owner).
  static void ResumeCurrentStream(const std::shared_ptr<Song>& song, const std::shared_ptr<CachedAudioStream>& stream);
  // `song` cannot be downloaded: when it is the current song the player
  // stops (the queue is kept).
  static void StopIfCurrent(const std::shared_ptr<Song>& song);
  // `song` cannot be played (its download failed every attempt, or it is no
  // MP3 audio): when it is the current song the user is told (one alert
  // while it is up) and the queue goes on as at the song's end.
  static void SkipIfCurrent(const std::shared_ptr<Song>& song);
  // Sends those calls to `hooks` instead of the play queue (tests; the
  // reset removes them).
  static void SetPlaybackHooks(PlaybackHooks hooks);
  static std::shared_ptr<const PlaybackHooks> InstalledPlaybackHooks();
  // Starts the worker unless a next song is prepared or it is running.
  static void StartQueueWorker();

  static std::shared_ptr<Song> NextSong();
  static SongList UpNext();
  static SongList History();
  static SongList Pending();
  static bool LibraryMode();
  static bool WorkerBusy();
  // History + 1, and the number of songs the queue holds (AllSongs in
  // library mode), as the player screen shows them.
  static int QueuePosition();
  static int QueueLength();
  // Writes the queue to the log (diagnostics).
  static void DumpQueue();
  // Joins the worker that prepares the next song: at exit, with no command
  // running or to come.
  static void StopQueueWorker();
  // Joins the worker and empties the queue. Tests only, with no command
  // running; call before ResetForTests.
  static void ResetPlayQueueForTests();

  // --- Per-screen caches -------------------------------------------------
  //
  // Immutable snapshots (empty lists until the first rebuild). A reader keeps
  // the snapshot it got for as long as it needs; rebuilds publish new ones.
  // The setters publish what they are given (null publishes an empty list).

  // Every song, by title in byte order (the database's order), equal titles
  // by identifier.
  static Snapshot<SongList> AllSongs();
  static void SetAllSongs(std::shared_ptr<const SongList> songs);
  // AllSongs grouped by Song::SectionKey.
  static Snapshot<GroupList<Song>> SongSections();
  static void SetSongSections(std::shared_ptr<const GroupList<Song>> sections);
  // Named artists by name (the user's collation), grouped by Artist::SectionKey.
  static Snapshot<GroupList<Artist>> ArtistSections();
  static void SetArtistSections(std::shared_ptr<const GroupList<Artist>> sections);
  // Titled albums by title (the user's collation), grouped by Album::SectionKey.
  static Snapshot<GroupList<Album>> AlbumSections();
  static void SetAlbumSections(std::shared_ptr<const GroupList<Album>> sections);
  // Genres by name (the user's collation), grouped by Genre::SectionKey.
  static Snapshot<GroupList<Genre>> GenreSections();
  static void SetGenreSections(std::shared_ptr<const GroupList<Genre>> sections);
  // Every playlist, by name in byte order (the database's order).
  static Snapshot<PlaylistList> Playlists();
  static void SetPlaylists(std::shared_ptr<const PlaylistList> playlists);

  // Rebuilds every cache from the library database: the playlists first when
  // `withPlaylists`, then artists, albums, songs and genres, each reloading
  // its list in that order. The songs are made on the thread pool meanwhile
  // (so they may be published before the artists); that work has ended when
  // this returns.
  static void RebuildCaches(bool withPlaylists);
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
  static void RebuildPlaylists(bool reload = true);
  static void RebuildArtists(bool reload = true);
  static void RebuildAlbums(bool reload = true);
  static void RebuildSongs(bool reload = true);
  static void RebuildGenres(bool reload = true);

  // Called by a batch of library writes right after its commit, with the
  // monitor still held: it began at write count `before`
  // (LibraryDatabase::WriteCount), committed at `after`, and wrote `writes`
  // to the song, artist, album and genre tables (every row it wrote there,
  // as stored). The next rebuilds merge them instead of reading the tables.
  static void NoteLibraryWrites(std::int64_t before, std::int64_t after, LibraryWrites&& writes) noexcept;
  // With the monitor held: rows were written to those tables that no report
  // will describe (a batch inside another one); the next rebuilds read.
  static void NoteUnreportedLibraryWrites() noexcept;

  // --- Network activity --------------------------------------------------

  // One network operation started / ended: the status-bar indicator shows
  // while the count is above 0. An unbalanced pop logs one line and leaves
  // the count at 0.
  static void PushNetworkActivity();
  static void PopNetworkActivity();
  static int NetworkActivityCount();

  // Asks whether the music service's host can be reached now and keeps the
  // answer in HostReachable; when it cannot, posts ShowNoConnectionAlert to
  // the main thread. A failing question is ignored (the answer stays as it
  // was). Blocks for at most the reachability helper's bounded wait: call it
  // off the main thread. Defined in the service library
  // (Melodeck/Core/Service/AppStateReachability.cpp), which owns the
  // reachability helper: a program that calls it links MelodeckService.
  static void CheckRemoteHost();
  // The answer of the last CheckRemoteHost; false before the first.
  static bool HostReachable() noexcept;
  // Shows the no-connection alert (one button, no message). Main thread.
  static void ShowNoConnectionAlert();

  // --- Platform ----------------------------------------------------------

  // Whether the system's major version is the one on which the program
  // publishes lock-screen now-playing information.
  static bool IsSystemMajorVersion();

  // --- Text helpers -----------------------------------------------------

  // The list-index key of a name: the first character of the trimmed,
  // upper-cased (user's locale) text when it is a letter, else a fixed key
  // that collects everything else. Never throws; invalid UTF-8 is not a letter.
  static std::string SectionKeyOf(std::string_view text);
  // The key of names that do not begin with a letter.
  static constexpr std::string_view NonLetterSectionKey = "#";

  // "H:MM:SS" when the span's hours component (0 to 23; days are dropped) is
  // at least 1, else "M:SS". Magnitudes only: a negative span shows like the
  // positive one. Parts of a second are dropped.
  static std::string FormatTime(std::chrono::nanoseconds span);

 private:
  static void ResetSharedObjectsForTests();
  static void ResetNetworkActivityForTests();
  static void ResetCachesForTests();
  static void SetHostReachable(bool reachable) noexcept;
};

}  // namespace Melodeck
