/*
 * Holds the fault entries under one mutex. Take scans them in the order added, counting each match
 * and firing and merging every firing fault into one plan. Remove and Clear bump a removal count
 * and wake the shared condition variable. Stall waits until that count differs from a plan's
 * Generation, its time runs out or Shutdown sets the flag that Stall and Pause both watch.
 */
#include "tools/music-service/FaultBook.h"

#include <algorithm>

namespace LocalService {

int FaultBook::Add(FaultSpec spec) {
  std::lock_guard lock(mutex_);
  // Ids count up from 1 and are not reused after removal. Adding leaves the removal count alone,
  // so it releases no stall.
  const int id = nextId_++;
  faults_.push_back({id, std::move(spec)});
  return id;
}

bool FaultBook::Remove(int id) {
  std::lock_guard lock(mutex_);
  const auto found = std::find_if(faults_.begin(), faults_.end(), [id](const Entry& entry) { return entry.Id == id; });
  // An unknown id changes nothing and wakes no one.
  if (found == faults_.end()) return false;
  faults_.erase(found);
  ++generation_;
  changed_.notify_all();
  return true;
}

void FaultBook::Clear() {
  std::lock_guard lock(mutex_);
  faults_.clear();
  ++generation_;
  changed_.notify_all();
}

std::vector<FaultStatus> FaultBook::List() const {
  std::lock_guard lock(mutex_);
  std::vector<FaultStatus> list;
  for (const auto& entry : faults_) list.push_back({entry.Id, entry.Spec.Text, entry.Seen, entry.Fired});
  return list;
}

FaultPlan FaultBook::Take(RequestKind kind, std::string_view song, std::uint32_t page) {
  std::lock_guard lock(mutex_);
  FaultPlan plan;
  plan.Generation = generation_;
  for (auto& entry : faults_) {
    const FaultSpec& spec = entry.Spec;
    if ((spec.Targets & KindBit(kind)) == 0) continue;
    if (!spec.Song.empty() && spec.Song != song) continue;
    if (spec.Page != 0 && spec.Page != page) continue;
    ++entry.Seen;
    // With skip=2 the third match is the first that may fire; Seen grows on every match, including
    // skipped ones and those past count.
    if (entry.Seen <= spec.Skip) continue;
    // count 0 means without limit.
    if (spec.Count != 0 && entry.Fired >= spec.Count) continue;
    ++entry.Fired;
    switch (spec.Kind) {
      case FaultKind::RefuseStream: plan.RefuseStream = true; break;
      case FaultKind::CutBody:
        // Among several cut-body faults the smallest offset wins; for the other fields a later
        // fault overwrites an earlier one.
        plan.CutAt = plan.CutAt ? std::min(*plan.CutAt, spec.After) : spec.After;
        break;
      case FaultKind::Stall:
        if (spec.HasAfter && kind == RequestKind::Media) {
          plan.StallAt = spec.After;
          plan.StallAtSeconds = spec.Seconds;
        } else {
          plan.StallSeconds = spec.Seconds;
        }
        break;
      case FaultKind::IgnoreRange: plan.IgnoreRange = true; break;
      case FaultKind::MalformedJson: plan.Json = JsonFault::Malformed; break;
      case FaultKind::WrongType: plan.Json = JsonFault::WrongType; break;
      case FaultKind::NullMembers: plan.Json = JsonFault::NullMembers; break;
      case FaultKind::ExpireSession: plan.ExpireSessions = true; break;
      case FaultKind::HttpError: plan.HttpError = spec.Code; break;
      case FaultKind::Slow: plan.Rate = spec.Rate; break;
    }
  }
  return plan;
}

bool FaultBook::Stall(double seconds, std::uint64_t since) {
  std::unique_lock lock(mutex_);
  const auto released = [&] { return shutdown_ || generation_ != since; };
  if (seconds <= 0) {
    // The predicate is checked first, so a plan whose Generation is already stale returns without
    // waiting.
    changed_.wait(lock, released);
  } else {
    changed_.wait_for(lock, std::chrono::duration<double>(seconds), released);
  }
  // True on timeout or release alike; only shutdown gives false.
  return !shutdown_;
}

bool FaultBook::Pause(std::chrono::steady_clock::duration duration) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, duration, [&] { return shutdown_; });
  return !shutdown_;
}

void FaultBook::Shutdown() {
  std::lock_guard lock(mutex_);
  shutdown_ = true;
  changed_.notify_all();
}

bool FaultBook::ShuttingDown() const {
  std::lock_guard lock(mutex_);
  return shutdown_;
}

}  // namespace LocalService
