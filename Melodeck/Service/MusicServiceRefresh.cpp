// MusicService: the library refresh. The status request decides between
// reading the library in pages and reading only the playlists; each kind runs
// on a thread of its own, one at a time.

#include <condition_variable>
#include <exception>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <unordered_set>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Core/OverlappedCachesRebuild.h"
#include "Melodeck/Service/CallCount.h"
#include "Melodeck/Service/LibraryEditStore.h"
#include "Melodeck/Service/MusicService.h"
#include "Melodeck/Service/MusicServiceError.h"
#include "Melodeck/Service/MusicServiceTexts.h"
#include "Melodeck/Service/NetworkActivityScope.h"
#include "Melodeck/Service/PageRequestValue.h"
#include "Melodeck/Service/ReplyMembers.h"
#include "Melodeck/Service/ServiceProtocol.h"
#include "Platform/Foundation/DateTime.h"
#include "Platform/Foundation/Log.h"

namespace Melodeck {
namespace {

namespace P = Protocol;

// What ends a library refresh that is asked to stop.
class RefreshStopped : public std::runtime_error {
 public:
  RefreshStopped() : std::runtime_error("the client is going away or another account is signing in") {}
};

}  // namespace

MusicService::~MusicService() {
  stopping_.request_stop();
  // A page request in flight (a stalled reply) ends at once instead of
  // holding the refresh thread, and so this destructor, until its time-out.
  StopTransfers();
}

std::optional<std::int32_t> MusicService::ReadLibraryState(std::shared_ptr<Net::AbortSignal> abort) {
  const nlohmann::json status = ParseReplyObject(
      SendInSession(SessionToken(),
                    [&](const std::string& session) { return Post(Address(P::StatusPath) + session, "", abort); }),
      "status reply", abort);
  return IntMember(status, P::LibraryStateMember);
}

std::shared_ptr<Net::AbortSignal> MusicService::NewPauseStop() const {
  auto stop = std::make_shared<Net::AbortSignal>();
  TransferStop()->Forward(stop);
  return stop;
}

std::shared_ptr<Net::AbortSignal> MusicService::PauseStop() const {
  const std::lock_guard lock(pauseStopMutex_);
  return pauseStop_;
}

void MusicService::PauseRefreshes() noexcept {
  paused_ = true;
  PauseStop()->Abort();
}

void MusicService::ResumeRefreshes() noexcept {
  std::shared_ptr<Net::AbortSignal> fresh;
  try {
    fresh = NewPauseStop();
  } catch (const std::exception& error) {
    // The fired one stays: every refresh request fails at once (logged).
    Foundation::Log(ServiceTexts::LogRefreshNotStarted, error.what());
  }
  if (fresh) {
    const std::lock_guard lock(pauseStopMutex_);
    pauseStop_ = std::move(fresh);
  }
  paused_ = false;
}

bool MusicService::RefreshLibrary(Completion completion) {
  // Counted before the pause is looked at: a pause that WaitForRefreshes has
  // seen through finds every later call paused.
  const CallCount counted(refreshLock_, callsUnderWay_, callsDone_);
  if (paused_) {
    if (completion) completion();
    return false;
  }
  try {
    const auto state = ReadLibraryState(PauseStop());
    // Paused while the reply came: the settings may already be another
    // account's.
    if (paused_) throw RefreshStopped();
    if (state) AppSettings::SetLibraryCheckValue(*state);
    std::function<void()> confirmed;
    {
      const std::lock_guard lock(confirmedMutex_);
      confirmed.swap(sessionConfirmed_);
    }
    if (confirmed) confirmed();
    SetIsSignedIn(true);
  } catch (const std::exception& error) {
    Foundation::Log(ServiceTexts::LogStatusFailed, error.what());
    // A pause is no failure: another account is signing in.
    // An ended session that could not be renewed has said so already.
    if (completion && !RefreshStopping() && !IsSessionEnded(error)) ShowRefreshFailedAlert();
    if (completion) completion();
    return false;
  }
  // A whole read that is due reads the library even when its state has not
  // changed.
  if (AppSettings::LibraryCheckValue() != AppSettings::LibraryVersion() || WholeReadDue()) {
    StartLibraryRefresh(std::move(completion));
  } else {
    StartPlaylistRefresh(std::move(completion));
  }
  return true;
}

bool MusicService::RefreshLibrary() { return RefreshLibrary(Completion()); }

void MusicService::SetSessionConfirmedAction(std::function<void()> action) {
  const std::lock_guard lock(confirmedMutex_);
  sessionConfirmed_ = std::move(action);
}

void MusicService::WaitForRefreshes() {
  {
    // First: a call under way may still start a refresh.
    std::unique_lock lock(refreshLock_);
    callsDone_.wait(lock, [this] { return callsUnderWay_ == 0; });
  }
  libraryRefresh_.WaitUntilIdle();
  playlistRefresh_.WaitUntilIdle();
}

void MusicService::StartLibraryRefresh(Completion completion) {
  // The state the status request before this start answered: what the pages
  // will hold at least. A change at the service while they are read gives a
  // later state, which the next status request then sees as new.
  const std::int32_t startState = AppSettings::LibraryCheckValue();
  const bool asked = static_cast<bool>(completion);
  libraryRefresh_.Start(std::move(completion), [this, startState, asked] { LibraryRefreshWorker(startState, asked); });
}

void MusicService::StartPlaylistRefresh(Completion completion) {
  const bool asked = static_cast<bool>(completion);
  playlistRefresh_.Start(std::move(completion), [this, asked] { PlaylistRefreshWorker(asked); });
}

void MusicService::LibraryRefreshWorker(std::int32_t startState, bool asked) {
  {
    const NetworkActivityScope activity;
    try {
      // Pages are imported one after the other, but the next page is
      // requested and read (on a thread of its own) as soon as its token is
      // known, while this one is imported: the service, the reading and the
      // database then work at the same time.
      // A failure or a stop waits for the request in flight (the future joins
      // it); destroying the client (StopTransfers) or pausing its refreshes
      // aborts it, else the transport's time-outs bound it. No request
      // starts once a stop is seen.
      // Each page carries the session of the moment: one signed in again
      // while a page was read serves the pages after it.
      const std::shared_ptr<Net::AbortSignal> stop = PauseStop();
      // A read of the whole library (no usable update point, or the last
      // whole read a week old) removes, once every page is in, what it did
      // not name; a read cut short removes nothing.
      const bool whole = WholeReadDue();
      // Only the import makes song rows, and one refresh runs at a time: a
      // whole read into an empty song table (a first import) names every
      // song the table will hold, so it keeps no list of names.
      const bool namesEverySong = whole && LibraryEditStore::SongTableIsEmpty();
      std::unordered_set<std::string> namedSongs;
      // The artists, albums and genres found or made, from page to page.
      ImportLookups lookups;
      // Each page's cache rebuild (and each batch's on a first import) runs
      // beside the import of what follows; it has ended before the refresh
      // goes past its pages, and on every way out.
      OverlappedCachesRebuild rebuild;
      const auto request = [this, &stop, whole](const std::string& token) {
        Foundation::Log(ServiceTexts::LogLibraryPage, token);
        return std::async(std::launch::async, [this, &stop, token, whole] {
          return RequestLibraryPage(SessionToken(), token, stop, whole);
        });
      };
      if (RefreshStopping()) throw RefreshStopped();
      std::future<LibraryPage> nextPage = request(std::string(ServiceTexts::InitialContinuationToken));
      std::set<std::string> seenTokens;
      std::optional<std::string> updatePoint;
      const std::size_t pageLimit = pageLimit_;
      for (std::size_t pages = 1;; ++pages) {
        LibraryPage reply = nextPage.get();
        if (RefreshStopping()) throw RefreshStopped();
        const std::string token = reply.NextToken;
        const bool repeated = !token.empty() && !seenTokens.insert(token).second;
        const bool beyondLimit = !token.empty() && pages >= pageLimit;
        if (!token.empty() && !repeated && !beyondLimit && !RefreshStopping()) nextPage = request(token);
        LibraryImport page = ImportLibraryPage(std::move(reply), lookups,
                                               whole && !namesEverySong ? &namedSongs : nullptr, &rebuild);
        if (page.UpdatePoint) updatePoint = std::move(page.UpdatePoint);
        if (repeated) {
          throw MusicServiceError(MusicServiceError::Kind::BadReply, "the service repeated a continuation token");
        }
        if (beyondLimit) {
          throw MusicServiceError(MusicServiceError::Kind::BadReply,
                                  "the service names more than " + std::to_string(pageLimit) + " pages");
        }
        if (token.empty()) break;
        if (!nextPage.valid()) throw RefreshStopped();  // the stop came before the next request
      }
      rebuild.Wait();
      // Every page is in and committed. What a whole read did not name goes
      // before the update point is stored: a stop in between reads the
      // whole library again next time.
      SongList removed;
      if (whole) {
        removed = LibraryEditStore::RemoveUnnamedSongs(namesEverySong ? nullptr : &namedSongs);
        AppSettings::SetLastWholeRead(Foundation::DateTime::UtcNow());
      }
      // From now on the service may list only what changes after this point.
      if (updatePoint) AppSettings::SetUpdatePoint(*updatePoint);
      AppSettings::SetLibraryVersion(startState);
      AppSettings::SetLastUpdate(Foundation::DateTime::UtcNow());
      if (!removed.empty()) {
        AppState::RebuildCaches(false);
        AppState::ForgetRemovedSongs(removed);
      }
      if (RefreshStopping()) throw RefreshStopped();
      PlaylistNames namedPlaylists;
      FetchPlaylistPage(SessionToken(), std::string(ServiceTexts::InitialContinuationToken), stop,
                        whole ? &namedPlaylists : nullptr);
      if (whole) LibraryEditStore::RemoveUnnamedPlaylists(namedPlaylists);
      AppState::RebuildPlaylists(true);
    } catch (const RefreshStopped& error) {
      // Stopped for good or for another account's sign-in: no setting of
      // this account is written any more.
      Foundation::Log(ServiceTexts::LogLibraryRefreshFailed, error.what());
      return;
    } catch (const std::exception& error) {
      Foundation::Log(ServiceTexts::LogLibraryRefreshFailed, error.what());
      // The stop ends the request in flight too: the same as stopped.
      if (RefreshStopping()) return;
      if (asked && !IsSessionEnded(error)) ShowRefreshFailedAlert();
    }
  }
  if (AppSettings::LibraryVersion() > 0) AppSettings::SetDownloadFlag(true);
}

bool MusicService::WholeReadDue() {
  if (PageRequestValue({}, AppSettings::UpdatePoint()) == "{}") return true;
  try {
    return AppSettings::LastWholeRead().AddDays(kWholeReadDays) <= Foundation::DateTime::UtcNow();
  } catch (const std::exception&) {
    return true;  // a stored time that cannot be read: none is known
  }
}

void MusicService::PlaylistRefreshWorker(bool asked) {
  const NetworkActivityScope activity;
  try {
    if (RefreshStopping()) throw RefreshStopped();
    FetchPlaylistPage(SessionToken(), std::string(ServiceTexts::InitialContinuationToken), PauseStop());
    AppState::RebuildPlaylists(true);
  } catch (const std::exception& error) {
    Foundation::Log(ServiceTexts::LogPlaylistRefreshFailed, error.what());
    if (asked && !RefreshStopping() && !IsSessionEnded(error)) ShowRefreshFailedAlert();
  }
}

}  // namespace Melodeck
