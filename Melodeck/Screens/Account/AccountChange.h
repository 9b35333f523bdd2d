#pragma once
// A sign-in as another account than the current client's, from its start to
// its outcome: made before the new client exists, it sets the old account's
// state aside; Commit makes the new client current; destroyed without a
// commit, it gives the old account back what it set aside.
//
// First, at construction, the old account's work stops, so nothing goes
// out or is written as it once the new sign-in begins: its client's
// refreshes and sign-in are paused (their requests in flight end at once; a
// library refresh ends there or between pages, a sign-in, the stored
// account's at start-up, fails; waited for) and the download worker is
// suspended (the running download ends within a chunk, its song staying
// queued with its partial file; waited for). A
// commit starts the worker again for the new account with an empty queue;
// without one, both go on for the old account. A download queue the app
// has released meanwhile (its stop) stays suspended.
//
// Then set aside: the shared cookie store's cookies (the new
// client loads its own account's cookie file into the store) and the
// library bookkeeping (update point, library version and check value,
// fetched flag), which is cleared so that the new account's first refresh
// reads its library whole.
//
// Once the new client's session is confirmed (its first status request
// answers; PrepareClient installs this), and before its first refresh, the
// library tables are emptied in one transaction and the caches rebuilt, so
// no list shows the old account's songs; offline copies stay on disk. A
// change that fails after that leaves the bookkeeping cleared: the old
// account's next refresh then reads its library whole again.
//
// Threads: a sign-in worker thread (never the main thread, which the
// stopping refresh and download may wait for); one change at a time.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Melodeck/Playback/OfflineManager.h"
#include "Platform/Net/AbortSignal.h"
#include "Platform/Net/Cookie.h"

namespace Melodeck {

class MusicService;
class MusicServiceBase;

class AccountChange {
 public:
  explicit AccountChange(std::shared_ptr<MusicServiceBase> oldClient);
  ~AccountChange();
  AccountChange(const AccountChange&) = delete;
  AccountChange& operator=(const AccountChange&) = delete;

  // Gives the new client the action that empties the library once its
  // session stands, and, until the commit, ends its requests whenever the
  // old client's end (the app's stop ends the current client's). The client
  // must not outlive this object unless committed. Throws std::bad_alloc.
  void PrepareClient(MusicService& newClient);
  // The new client has signed in: it becomes current, and the old client's
  // stop no longer reaches it. The old client is released with this object
  // (on the worker thread), stopping only its own requests.
  void Commit(std::shared_ptr<MusicServiceBase> newClient);

 private:
  struct Bookkeeping {
    std::optional<std::string> UpdatePoint;
    int LibraryVersion = 0;
    int LibraryCheckValue = 0;
    bool DownloadFlag = false;
  };
  static Bookkeeping Read();
  static void Write(const Bookkeeping& values);
  void EmptyLibrary();

  // Stops the old account's refreshes and downloads and waits for both.
  void StopOldAccountWork();
  void ResumeOldAccountWork() noexcept;
  void ResumeDownloads(OfflineManager::QueueOnResume queue) noexcept;

  std::shared_ptr<MusicServiceBase> oldClient_;
  // Fired by the old client's stop, it fires the new client's; held only
  // here, so dropping it ends the link (the old signal holds it weakly).
  std::shared_ptr<Net::AbortSignal> stopUntilCommit_;
  std::shared_ptr<OfflineManager> downloads_;
  std::vector<Net::Cookie> oldCookies_;
  Bookkeeping oldBookkeeping_;
  std::atomic<bool> emptied_{false};
  bool committed_ = false;
};

}  // namespace Melodeck
