#pragma once
// A sign-in as another account than the current client's, from its start to
// its outcome: made before the new client exists, it sets the old account's
// state aside; Commit makes the new client current; destroyed without a
// commit, it gives the old account back everything it set aside.
//
// Set aside at construction: the shared cookie store's cookies (the new
// client loads its own account's cookie file into the store).
//
// Threads: a sign-in worker thread (never the main thread); one change at a
// time.

#include <memory>
#include <vector>

#include "Platform/Net/Cookie.h"

namespace Melodeck {

class MusicServiceBase;

class AccountChange {
 public:
  explicit AccountChange(std::shared_ptr<MusicServiceBase> oldClient);
  ~AccountChange();
  AccountChange(const AccountChange&) = delete;
  AccountChange& operator=(const AccountChange&) = delete;

  // The new client has signed in: it becomes current. The old client is
  // released with this object (on the worker thread).
  void Commit(std::shared_ptr<MusicServiceBase> newClient);

 private:
  std::shared_ptr<MusicServiceBase> oldClient_;
  std::vector<Net::Cookie> oldCookies_;
  bool committed_ = false;
};

}  // namespace Melodeck
