// AppState's life cycle, folders, shared objects and seams.

#include "Melodeck/Core/AppState.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Melodeck/Core/AppFolders.h"
#include "Melodeck/Core/DownloadQueue.h"
#include "Melodeck/Core/MainViewController.h"
#include "Melodeck/Database/LibraryDatabase.h"
#include "Melodeck/Core/ProgressDisplay.h"
#include "Melodeck/Caches/SharedSlot.h"
#include "Platform/Foundation/AppRoot.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Contracts.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NSUserDefaults.h"

namespace Melodeck {
namespace {

// The start-up's results. Written only by Initialise and ResetForTests (under
// lifeMutex); `initialised` publishes them to readers on other threads.
struct StartUpState {
  AppFolders folders;
  PlayerFactory makePlayer;
  std::mt19937_64 random;
};
std::mutex lifeMutex;
// Set with release only after the folders, the factory and the seed are stored, so a thread that
// reads true with acquire in StartedUp or IsInitialised sees them complete without taking
// lifeMutex.
std::atomic<bool> initialised{false};
StartUpState startUp;

SharedSlot<Net::CookieStore> cookies;
SharedSlot<StreamingPlayer> player;
SharedSlot<Song> currentSong;
SharedSlot<MusicServiceBase> currentAccount;
SharedSlot<MainViewController> rootController;
SharedSlot<DownloadQueue> downloads;
// The seams hold a shared pointer to a const function, so a caller that loaded one keeps it alive
// and callable while another thread installs a replacement.
SharedSlot<const std::function<void()>> ratingUse;
SharedSlot<const std::function<void(const SongList&)>> removedSongsHandler;
SharedSlot<ProgressDisplay> progressDisplay;

std::uint64_t ClockSeed() {
  // Used only when the configuration gives no RandomSeed, so two unseeded start-ups differ while a
  // test's fixed seed repeats the same sequence.
  return static_cast<std::uint64_t>(Foundation::CurrentClock().WallNow().time_since_epoch().count());
}

// Runs the start-up; the caller holds lifeMutex and has seen it not run yet.
void RunStartUp(const std::unique_lock<std::mutex>& held, AppStateConfiguration configuration) {
  Foundation::AssertHolds(held, lifeMutex);
  // An empty AppRoot means the root Foundation already names; then the settings stores are neither
  // synchronised nor reloaded.
  const bool configured = !configuration.AppRoot.empty();
  std::string root = configured ? configuration.AppRoot : Foundation::AppRootPath().string();
  AppFolders folders = AppFolders::Under(root);
  // Runs before anything is stored in startUp or initialised, so if it throws, AppState stays
  // uninitialised and a later call can try again.
  folders.PrepareForStartUp();
  if (configured && Foundation::AppRootLocation() != root) {
    // One root serves all: settings, credentials and the image caches move
    // with the database. A store read from the old root writes what it holds
    // there first, then reads afresh from the new one.
    Foundation::NSUserDefaults::SynchronizeAll();
    Foundation::SetAppRoot(root);
    Foundation::NSUserDefaults::ReloadAllDiscardingChanges();
  }
  LibraryDatabase::Initialize(folders.DatabasePath);

  startUp.folders = std::move(folders);
  startUp.makePlayer = std::move(configuration.MakePlayer);
  startUp.random.seed(configuration.RandomSeed.value_or(ClockSeed()));
  // The album-art loader that the screens share is made by the screens'
  // start-up, which owns it.
  initialised.store(true, std::memory_order_release);
  // The factory runs after initialised is true, so if it calls a member that goes through
  // StartedUp, that member takes the fast path instead of trying to lock lifeMutex again and
  // deadlocking.
  if (startUp.makePlayer) player.Store(startUp.makePlayer());
}

const StartUpState& StartedUp() {
  // Double-checked start-up: the fast path takes no lock; the second check under the lock stops a
  // second start-up when another thread finished one while this thread waited. Relaxed is enough
  // there because the mutex orders it after the writer.
  if (!initialised.load(std::memory_order_acquire)) {
    std::unique_lock lock(lifeMutex);
    if (!initialised.load(std::memory_order_relaxed)) RunStartUp(lock, {});
  }
  return startUp;
}

// What ResetForTests runs after the shared objects: the other parts' resets.
// Added to while statics are initialised, read by ResetForTests.
std::mutex resetsMutex;
std::vector<void (*)()>& PartResets() {
  // A function-local static, because other files' static initialisers call AddResetForTests before
  // this file's namespace-scope objects may exist.
  static std::vector<void (*)()> resets;
  return resets;
}

void ResetSharedObjects() {
  cookies.Store(nullptr);
  player.Store(nullptr);
  currentSong.Store(nullptr);
  currentAccount.Store(nullptr);
  rootController.Store(nullptr);
  downloads.Store(nullptr);
  progressDisplay.Store(nullptr);
  ratingUse.Store(nullptr);
  removedSongsHandler.Store(nullptr);
}

}  // namespace

void AppState::Initialise(AppStateConfiguration configuration) {
  std::unique_lock lock(lifeMutex);
  // A second Initialise throws even when the first came implicitly from a member's first use with
  // the default configuration.
  if (initialised.load(std::memory_order_relaxed)) throw std::logic_error("AppState is already initialised");
  RunStartUp(lock, std::move(configuration));
}

bool AppState::IsInitialised() noexcept { return initialised.load(std::memory_order_acquire); }

void AppState::ResetForTests() {
  std::lock_guard lock(lifeMutex);
  // Cleared first; a member called afterwards starts up again with the default configuration, once
  // this reset releases lifeMutex.
  initialised.store(false, std::memory_order_release);
  startUp = StartUpState{};
  const auto configuredRoot = Foundation::AppRootLocation();
  Foundation::SetAppRoot({});
  // Defaults are reloaded only when a test had moved the root, which leaves settings untouched
  // across tests that never configured one.
  if (Foundation::AppRootLocation() != configuredRoot) Foundation::NSUserDefaults::ReloadAllDiscardingChanges();
  ResetSharedObjects();
  std::lock_guard resetsLock(resetsMutex);
  // Each part's reset runs in registration order, after the shared objects are emptied, with
  // resetsMutex held so no registration can change the vector during the loop.
  for (const auto reset : PartResets()) reset();
}

void AppState::AddResetForTests(void (*reset)()) {
  std::lock_guard lock(resetsMutex);
  PartResets().push_back(reset);
}


const std::string& AppState::AppRoot() { return StartedUp().folders.AppRoot; }
const std::string& AppState::DatabasePath() { return StartedUp().folders.DatabasePath; }
const std::string& AppState::CacheFolder() { return StartedUp().folders.CacheFolder; }
const std::string& AppState::OfflineFolder() { return StartedUp().folders.OfflineFolder; }
const std::string& AppState::DocumentsFolder() { return StartedUp().folders.DocumentsFolder; }

std::shared_ptr<Net::CookieStore> AppState::Cookies() { return cookies.Load(); }
void AppState::SetCookies(std::shared_ptr<Net::CookieStore> store) { cookies.Store(std::move(store)); }

std::shared_ptr<StreamingPlayer> AppState::Player() { return player.Load(); }
void AppState::SetPlayer(std::shared_ptr<StreamingPlayer> newPlayer) { player.Store(std::move(newPlayer)); }

std::shared_ptr<StreamingPlayer> AppState::MakePlayer() {
  const PlayerFactory& factory = StartedUp().makePlayer;
  return factory ? factory() : nullptr;
}

std::shared_ptr<Song> AppState::CurrentSong() { return currentSong.Load(); }
void AppState::SetCurrentSong(std::shared_ptr<Song> song) { currentSong.Store(std::move(song)); }

std::mt19937_64& AppState::Random() {
  // Called only for its side effect of running the start-up; the generator is returned by
  // reference without a lock, so callers must serialise their use of it.
  StartedUp();
  return startUp.random;
}

std::shared_ptr<MusicServiceBase> AppState::CurrentAccount() { return currentAccount.Load(); }
void AppState::SetCurrentAccount(std::shared_ptr<MusicServiceBase> account) { currentAccount.Store(std::move(account)); }

std::shared_ptr<MainViewController> AppState::RootController() { return rootController.Load(); }
void AppState::SetRootController(std::shared_ptr<MainViewController> controller) {
  rootController.Store(std::move(controller));
}

void AppState::ShowPlayer() {
  // The loaded pointer keeps the controller alive for the call even if SetRootController replaces
  // it on another thread.
  if (const auto controller = RootController()) controller->ShowPlayer();
}

std::shared_ptr<DownloadQueue> AppState::Downloads() { return downloads.Load(); }
void AppState::SetDownloadQueue(std::shared_ptr<DownloadQueue> queue) { downloads.Store(std::move(queue)); }

std::shared_ptr<ProgressDisplay> AppState::Progress() { return progressDisplay.Load(); }
void AppState::SetProgressDisplay(std::shared_ptr<ProgressDisplay> display) {
  progressDisplay.Store(std::move(display));
}

void AppState::RegisterRatingUse() {
  // An empty slot and an installed but empty function are both skipped, so RegisterRatingUse does
  // nothing in either case.
  if (const auto registerUse = ratingUse.Load(); registerUse && *registerUse) (*registerUse)();
}

void AppState::SetRatingUse(std::function<void()> registerUse) {
  // Storing an empty function still makes the slot non-null; the check in RegisterRatingUse then
  // treats it as not installed.
  ratingUse.Store(std::make_shared<const std::function<void()>>(std::move(registerUse)));
}

void AppState::ForgetRemovedSongs(const SongList& songs) {
  if (const auto handler = removedSongsHandler.Load(); handler && *handler) (*handler)(songs);
}

void AppState::SetRemovedSongsHandler(std::function<void(const SongList& songs)> handler) {
  // Like SetRatingUse: the handler is wrapped so ForgetRemovedSongs can run a loaded copy while
  // another thread installs a new handler.
  removedSongsHandler.Store(std::make_shared<const std::function<void(const SongList&)>>(std::move(handler)));
}

}  // namespace Melodeck
