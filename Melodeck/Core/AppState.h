#pragma once
// The program's hub: the start-up and its folders, and the shared objects
// and seams every layer reaches. AppState is a namespace: each library
// declares the part it defines in a header of its own (the core's caches in
// AppStateCaches.h and text helpers in AppStateText.h; the service library's
// Service/AppStateNetwork.h and Service/AppStateReachability.h), and callers
// write AppState::X whichever it is.
//
// Initialise() runs the start-up; a member that needs it initialises with the
// default configuration on first use. Tests call Initialise with their own
// configuration and ResetForTests() between tests (no other thread running).
// Threads: any, unless a member says otherwise. Shared objects are held in
// SharedSlots: a reader's snapshot never changes under it.

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Melodeck/Core/AppStateConfiguration.h"

namespace Net {
class CookieStore;
}

namespace Melodeck {

class DownloadQueue;
class MainViewController;
class MusicServiceBase;
class Playlist;
class ProgressDisplay;
class Song;
class StreamingPlayer;

using SongList = std::vector<std::shared_ptr<Song>>;
using PlaylistList = std::vector<std::shared_ptr<Playlist>>;

namespace AppState {

// Fixes the folders, prepares them (AppFolders::PrepareForStartUp: the
// stream cache is emptied), gives the library database its path (it opens on
// first use), seeds the random source and makes the idle player. Throws
// std::logic_error when already initialised, and the folder errors of
// PrepareForStartUp (AppState then stays uninitialised).
void Initialise(AppStateConfiguration configuration = {});
bool IsInitialised() noexcept;
// Back to the state before Initialise: folders forgotten, every slot, seam,
// cache and counter emptied (tests only).
void ResetForTests();
// Adds `reset` to what ResetForTests runs after emptying the shared objects:
// each part defined elsewhere registers its own as statics are initialised.
void AddResetForTests(void (*reset)());

const std::string& AppRoot();
const std::string& DatabasePath();
// These three end with the path separator.
const std::string& CacheFolder();
const std::string& OfflineFolder();
const std::string& DocumentsFolder();

// The HTTP client's one cookie store (null until the service transport sets it).
std::shared_ptr<Net::CookieStore> Cookies();
void SetCookies(std::shared_ptr<Net::CookieStore> cookies);
// The one player: idle from the start-up (given a factory); replaced by the play queue.
std::shared_ptr<StreamingPlayer> Player();
void SetPlayer(std::shared_ptr<StreamingPlayer> player);
// A new idle player from the configured factory; null without one.
std::shared_ptr<StreamingPlayer> MakePlayer();
// The song being played; null before the first (set by the play queue and player).
std::shared_ptr<Song> CurrentSong();
void SetCurrentSong(std::shared_ptr<Song> song);
// The play queue's random source (seeded by the start-up); unsynchronised: its lock only.
std::mt19937_64& Random();
// The signed-in service client; null until a sign-in.
std::shared_ptr<MusicServiceBase> CurrentAccount();
void SetCurrentAccount(std::shared_ptr<MusicServiceBase> account);
// The root controller, installed at launch (or a test's fake); null before.
std::shared_ptr<MainViewController> RootController();
void SetRootController(std::shared_ptr<MainViewController> controller);
// The root controller's ShowPlayer on the calling thread (the main thread); nothing without one.
void ShowPlayer();

// Seams, empty (nothing happens) until installed: the offline store's
// download queue; the rating prompt's use counter; the handler told of songs
// that have left the library (the play queue's; any thread, with the
// library database's monitor free); the progress boxes of the service client.
std::shared_ptr<DownloadQueue> Downloads();
void SetDownloadQueue(std::shared_ptr<DownloadQueue> queue);
void RegisterRatingUse();
void SetRatingUse(std::function<void()> registerUse);
void ForgetRemovedSongs(const SongList& songs);
void SetRemovedSongsHandler(std::function<void(const SongList& songs)> handler);
std::shared_ptr<ProgressDisplay> Progress();
void SetProgressDisplay(std::shared_ptr<ProgressDisplay> display);

}  // namespace AppState
}  // namespace Melodeck
