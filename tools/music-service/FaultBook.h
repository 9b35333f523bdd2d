#pragma once
// The fault switches in force, and the waits they cause.
//
// Handlers call Take() once per request; it returns what every matching fault
// asks of this reply and counts the firing. Switches come from the command line
// at start and from the control endpoint while running. Stalls and paced bodies
// wait here, so removing a fault releases its stalls and Shutdown() releases
// every wait at once (the server can then stop its worker threads).
//
// Thread-safe: every member may be called from any request thread.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/music-service/FaultSpec.h"

namespace LocalService {

enum class JsonFault { None, Malformed, WrongType, NullMembers };

// What the faults ask of one reply.
struct FaultPlan {
  bool ExpireSessions = false;
  std::optional<double> StallSeconds;      // before the reply; 0 = until released
  std::optional<std::uint64_t> StallAt;    // media: file offset at which the body stalls
  double StallAtSeconds = 0;
  int HttpError = 0;                       // 0: none
  bool RefuseStream = false;
  std::optional<std::uint64_t> CutAt;      // media: file offset at which the body ends
  bool IgnoreRange = false;
  JsonFault Json = JsonFault::None;
  std::uint64_t Rate = 0;                  // bytes per second; 0: full speed
  // The book's removal count when the plan was taken: a stall it plans ends
  // on any removal after that, also one that came before the stall began.
  std::uint64_t Generation = 0;
};

struct FaultStatus {
  int Id = 0;
  std::string Text;
  std::uint32_t Seen = 0;   // matching requests so far
  std::uint32_t Fired = 0;  // times it acted
};

class FaultBook {
 public:
  // Returns the new fault's id.
  int Add(FaultSpec spec);
  bool Remove(int id);
  void Clear();
  std::vector<FaultStatus> List() const;

  // What the faults ask of a request of `kind` about `song` (may be empty) and,
  // for listings, page `page` (1-based; 0 when not a listing).
  FaultPlan Take(RequestKind kind, std::string_view song, std::uint32_t page);

  // Blocks for `seconds` (0: without end) or until a fault has been removed
  // or the faults cleared since removal count `since` (a plan's Generation;
  // then it returns at once), or Shutdown() is called. Returns false after
  // Shutdown().
  bool Stall(double seconds, std::uint64_t since);
  // Blocks for `duration` unless Shutdown() is called first; false after Shutdown().
  bool Pause(std::chrono::steady_clock::duration duration);
  // Releases every wait, now and later.
  void Shutdown();
  bool ShuttingDown() const;

 private:
  struct Entry {
    int Id;
    FaultSpec Spec;
    std::uint32_t Seen = 0;
    std::uint32_t Fired = 0;
  };

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Entry> faults_;
  int nextId_ = 1;
  std::uint64_t generation_ = 0;  // bumped whenever a fault is removed
  bool shutdown_ = false;
};

}  // namespace LocalService
