#pragma once
// Sorts values while they are still being produced: the producing thread
// hands them over one by one (Add), every full run of kRunLength values is
// sorted on a helper thread, and sorted runs of one length are merged there
// too, two by two, while the producer goes on (so at most one run of each
// length waits). Finish sorts the last run and merges the few runs left,
// smallest first, each merge cut into pieces that run side by side. A list
// cache's read of the whole song table is slow enough for nearly all of the
// sort to hide behind it.
//
// Memory: the runs, the merges and the result are mappings of their own
// (MappedAllocator), and the helpers allocate nothing else (so they make
// no heap arenas), so buffers made and freed in passing leave the heap as
// it was.
//
// Order: with a total order (no two distinct values equivalent, as when ties
// are broken by a unique identity) the result is exactly what std::sort
// gives, whatever order the runs were merged in. Equivalent values, which
// std::sort leaves in no set order, may come in another order.
//
// Threads: Add and Finish on one thread at a time (the producer). The helpers
// are threads of this object's own, started at the first full run (a short
// input starts none) and joined by Finish or the destructor, never the
// shared thread pool, so a producer that is itself a pool item cannot
// deadlock on busy pool workers. `less` is called from several threads at
// once, so it may only read what no thread writes meanwhile; the values are
// moved between threads under this object's lock. When a helper cannot be
// started, the producer does its work itself.
// Errors: an exception from `less` or from moving a value on a helper is
// rethrown by Finish, after every helper has been joined; destroying the object without Finish (the producer failed) joins
// the helpers and drops every value handed over.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <iterator>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "Melodeck/Core/MappedAllocator.h"
#include "Melodeck/Core/ParallelSort.h"

namespace Melodeck {

template <typename T, typename Less>
class PipelinedSort {
 public:
  // Values a helper sorts at once. Long enough that handing a run over costs
  // little against sorting it, short enough that the last run, sorted after
  // the producer has ended, is quick.
  static constexpr std::size_t kRunLength = 4096;
  // Helper threads; with the producer they make kParallelSortThreads.
  static constexpr std::size_t kHelpers = kParallelSortThreads - 1;
  // More run lengths than any input can make (each is twice the last).
  static constexpr std::size_t kMostLengths = 64;

  explicit PipelinedSort(Less less) : less_(std::move(less)) {
    // One sorted run of each length at most: no helper ever grows this.
    sorted_.reserve(kMostLengths);
  }
  PipelinedSort(const PipelinedSort&) = delete;
  PipelinedSort& operator=(const PipelinedSort&) = delete;
  ~PipelinedSort() { StopHelpers(); }

  // Hands `value` over; a run that becomes full goes to a helper.
  void Add(T value) {
    if (filling_.Values.empty()) filling_.Values.reserve(kRunLength);
    filling_.Values.push_back(std::move(value));
    if (filling_.Values.size() < kRunLength) return;
    if (helpers_.empty()) StartHelpers();
    if (helpers_.empty()) {  // no helper could start: the producer sorts and merges
      Settle(std::exchange(filling_, {}), false);
      return;
    }
    {
      std::lock_guard lock(mutex_);
      unsorted_.push_back(std::exchange(filling_, {}));
    }
    wake_.notify_one();
  }

  // Every value handed over, sorted. Call once; the object is spent after it.
  MappedVector<T> Finish() {
    Run last = std::exchange(filling_, {});
    std::sort(last.Values.begin(), last.Values.end(), less_);
    {
      std::unique_lock lock(mutex_);
      idle_.wait(lock, [this] { return failure_ || (unsorted_.empty() && busy_ == 0); });
    }
    StopHelpers();
    if (failure_) std::rethrow_exception(failure_);
    std::vector<Run> runs = std::move(sorted_);
    runs.push_back(std::move(last));
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.Values.size() < b.Values.size(); });
    MappedVector<T> merged = std::move(runs.front().Values);
    for (std::size_t next = 1; next < runs.size(); ++next) {
      merged = MergeSideBySide(std::move(merged), std::move(runs[next].Values));
    }
    return merged;
  }

 private:
  struct Run {
    MappedVector<T> Values;
    int Merges = 0;  // how many merges made it: runs of one count are of one length
  };

  // The merge of sorted `a` and `b`, cut into pieces on threads side by side
  // when it is long; both are consumed.
  MappedVector<T> MergeSideBySide(MappedVector<T> a, MappedVector<T> b) const {
    const std::size_t pieces = a.size() + b.size() < kParallelSortMinimum ? 1 : kParallelSortThreads;
    MappedVector<T> out(a.size() + b.size());
    const auto merge =
        ParallelSortDetail::MergePiece(a.begin(), a.size(), b.begin(), b.size(), out.begin(), pieces, less_);
    if (pieces == 1) {
      merge(0);
    } else {
      ParallelSortDetail::RunSideBySide(pieces, merge);
    }
    return out;
  }

  // Sorts `run` unless it is merged from sorted runs, then merges it with a
  // sorted run of its length while there is one, and files the result.
  // `helpers`: whether helpers may be running, so that sorted_ must be
  // locked; mutex_ is never held while sorting or merging.
  void Settle(Run run, bool helpers) {
    std::unique_lock lock(mutex_, std::defer_lock);
    if (run.Merges == 0) std::sort(run.Values.begin(), run.Values.end(), less_);
    if (helpers) lock.lock();
    for (;;) {
      const auto twin =
          std::find_if(sorted_.begin(), sorted_.end(), [&](const Run& kept) { return kept.Merges == run.Merges; });
      if (twin == sorted_.end()) break;
      Run other = std::move(*twin);
      sorted_.erase(twin);
      if (helpers) lock.unlock();
      MappedVector<T> merged(other.Values.size() + run.Values.size());
      std::merge(std::make_move_iterator(other.Values.begin()), std::make_move_iterator(other.Values.end()),
                 std::make_move_iterator(run.Values.begin()), std::make_move_iterator(run.Values.end()),
                 merged.begin(), less_);
      run.Values = std::move(merged);
      ++run.Merges;
      if (helpers) lock.lock();
    }
    sorted_.push_back(std::move(run));
  }

  void HelperLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || !unsorted_.empty(); });
      if (stopping_ || failure_) return;
      Run run = std::move(unsorted_.front());
      unsorted_.erase(unsorted_.begin());
      ++busy_;
      lock.unlock();
      std::exception_ptr failed;
      try {
        Settle(std::move(run), true);
      } catch (...) {
        failed = std::current_exception();
      }
      lock.lock();
      if (failed && !failure_) failure_ = failed;
      --busy_;
      idle_.notify_all();
    }
  }

  void StartHelpers() {
    for (std::size_t index = 0; index < kHelpers; ++index) {
      try {
        helpers_.emplace_back([this] { HelperLoop(); });
      } catch (const std::system_error&) {
        break;
      }
    }
  }

  void StopHelpers() noexcept {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    helpers_.clear();  // joins
  }

  const Less less_;
  Run filling_;  // the run being filled; the producer's own

  std::mutex mutex_;
  std::condition_variable wake_;  // a run to sort, or stopping
  std::condition_variable idle_;  // a helper finished its run
  // Guarded by mutex_ while helpers run.
  std::vector<Run> unsorted_;  // grown by the producer only
  std::vector<Run> sorted_;  // at most one run of each length, but for runs in a helper's hands
  std::size_t busy_ = 0;     // helpers sorting or merging a run
  bool stopping_ = false;
  std::exception_ptr failure_;

  std::vector<std::jthread> helpers_;  // last: joined before the rest goes
};

}  // namespace Melodeck
