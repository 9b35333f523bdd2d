#pragma once
// Cache rebuilds that run beside the writes that follow them: the library
// import starts one after each batch and goes on with the next while the
// lists are sorted, published and reloaded (AppState::RebuildCachesTogether
// on a thread of its own).
//
// Start returns once every list's rows have been brought up to date, so a
// rebuild lists exactly what was written before its Start, however the
// threads run. One rebuild at a time: Start first waits for the one before
// (its reloads included); Wait, and the destructor, wait for the last.
// Threads: one thread uses an object (the refresh); the rebuild itself runs
// on a thread of its own and must be started without the database monitor
// held. Its reloads wait on the main thread within the starting thread's
// NSRunLoop::GiveUpScope, so an owner that stops that scope's token is
// never waited for by them.

#include <future>

namespace Melodeck {

class OverlappedCachesRebuild {
 public:
  OverlappedCachesRebuild() = default;
  OverlappedCachesRebuild(const OverlappedCachesRebuild&) = delete;
  OverlappedCachesRebuild& operator=(const OverlappedCachesRebuild&) = delete;
  // Waits for the rebuild under way; an error it ended with is dropped (the
  // lists that failed keep their old snapshots, and the next rebuild reads
  // what it could not merge).
  ~OverlappedCachesRebuild();

  // Waits for the rebuild before, then starts one. Throws the error the
  // rebuild before ended with, one of bringing the rows up to date, or
  // std::system_error when no thread can be started (then no rebuild is
  // under way; the import fails as on any other error).
  void Start();
  // Waits for the rebuild under way, if any; throws the error it ended with.
  void Wait();

 private:
  std::future<void> running_;
};

}  // namespace Melodeck
