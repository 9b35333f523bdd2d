#pragma once
// Sorts a large range on a few threads: the range is cut around pivots into
// parts that hold every element before the next part's (as a quicksort's
// first steps do), and the parts are sorted side by side. A list cache's
// sort of the whole song table at start-up is the one sort long enough for
// this to pay.
//
// Order: with a total order (no two distinct elements equivalent, as when
// ties are broken by a unique identity) the result is exactly what std::sort
// gives. Equivalent elements, which std::sort leaves in no set order, may
// come in another order.
//
// Threads: the parts run on threads started and joined inside the call (the
// calling thread does one part itself), never on the shared thread pool, so
// a caller that is itself a pool item cannot deadlock waiting for busy pool
// workers. `less` is called from several threads at once, so it may only
// read what no other thread writes meanwhile; the elements are moved and
// swapped on several threads, each part on one. Every thread is joined
// before the call returns or throws. When a thread cannot be started, its
// share runs on the calling thread.
// An exception from `less` or from moving an element propagates after the
// join, with the range holding its elements in some order.

#include <algorithm>
#include <cstddef>
#include <exception>
#include <iterator>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace Melodeck {

// Below this many elements one thread sorts: starting threads costs more
// than it saves.
inline constexpr std::size_t kParallelSortMinimum = 10'000;
// The threads a longer sort uses, the calling thread included.
inline constexpr std::size_t kParallelSortThreads = 4;

// Runs job(0) .. job(count - 1) (count at least 1), job(0) on the calling
// thread and the others on threads of their own (on the calling thread too
// when one cannot be started); returns once all have ended, rethrowing the
// first exception (by job number) any of them threw.
template <typename Job>
void RunSideBySide(std::size_t count, const Job& job) {
  std::vector<std::exception_ptr> failures(count);
  auto guarded = [&](std::size_t index) {
    try {
      job(index);
    } catch (...) {
      failures[index] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> threads;
    threads.reserve(count);
    std::vector<std::size_t> unstarted;
    for (std::size_t index = 1; index < count; ++index) {
      try {
        threads.emplace_back(guarded, index);
      } catch (const std::system_error&) {
        unstarted.push_back(index);
      }
    }
    guarded(0);
    for (const std::size_t index : unstarted) guarded(index);
  }  // joins
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

// The threads a pass over `size` elements uses: kParallelSortThreads from
// kParallelSortMinimum elements on, else the calling thread alone.
constexpr std::size_t SideBySideThreadsFor(std::size_t size) noexcept {
  return size < kParallelSortMinimum ? 1 : kParallelSortThreads;
}

// Runs job(part, begin, end) over [0, size) cut into
// SideBySideThreadsFor(size) parts in order, side by side (RunSideBySide):
// for passes over many elements that each wait for memory far away (records
// in other blocks), which several cores wait for together.
template <typename Job>
void ForEachPartSideBySide(std::size_t size, const Job& job) {
  const std::size_t parts = SideBySideThreadsFor(size);
  RunSideBySide(parts, [&](std::size_t part) { job(part, size * part / parts, size * (part + 1) / parts); });
}

namespace ParallelSortDetail {

// Elements looked at to choose a pivot: their median cuts the range near
// its middle for all but contrived inputs.
inline constexpr std::size_t kPivotSample = 31;

// Moves the elements of [first, last) that come before the range's sampled
// median to its front, the median itself next and the rest after it, and
// returns the median's place. The sample is sorted by iterator, reading the
// elements only; the median stays at the range's end while the others are
// partitioned around it, so its value never moves during the comparisons.
template <typename RandomIt, typename Less>
RandomIt PartitionAtSampledMedian(RandomIt first, RandomIt last, const Less& less) {
  const auto size = static_cast<std::size_t>(last - first);
  std::vector<RandomIt> sample;
  sample.reserve(kPivotSample);
  for (std::size_t i = 0; i < kPivotSample; ++i) sample.push_back(first + (size * (2 * i + 1)) / (2 * kPivotSample));
  const auto middle = sample.begin() + kPivotSample / 2;
  std::nth_element(sample.begin(), middle, sample.end(), [&](RandomIt left, RandomIt right) { return less(*left, *right); });
  const RandomIt pivot = last - 1;
  std::iter_swap(*middle, pivot);
  const RandomIt cut = std::partition(first, pivot, [&](const auto& element) { return less(element, *pivot); });
  std::iter_swap(cut, pivot);
  return cut;
}

}  // namespace ParallelSortDetail

// Sorts [first, last) by `less` (a strict weak order), on
// kParallelSortThreads threads when the range holds at least
// kParallelSortMinimum elements. The elements must be movable and
// swappable; no buffer is taken (a large one would cost its pages' faults
// on every call).
template <typename RandomIt, typename Less>
void ParallelSort(RandomIt first, RandomIt last, Less less) {
  const auto size = static_cast<std::size_t>(last - first);
  if (size < kParallelSortMinimum) {
    std::sort(first, last, less);
    return;
  }
  // Cut in two around a pivot, each half cut in two again on a thread of
  // its own, and the four quarters sorted side by side: every element then
  // stays in its quarter, so nothing is merged, and three threads are
  // started in all.
  static_assert(kParallelSortThreads == 4);
  const RandomIt middle = ParallelSortDetail::PartitionAtSampledMedian(first, last, less);
  const RandomIt halves[] = {first, middle + 1, last};
  RunSideBySide(2, [&](std::size_t half) {
    const RandomIt begin = halves[half];
    const RandomIt end = halves[half + 1] - (half == 0 ? 1 : 0);  // the pivot is in place
    if (end - begin < 2 * static_cast<std::ptrdiff_t>(ParallelSortDetail::kPivotSample)) {
      std::sort(begin, end, less);
      return;
    }
    const RandomIt quarter = ParallelSortDetail::PartitionAtSampledMedian(begin, end, less);
    const RandomIt quarters[] = {begin, quarter, quarter + 1, end};
    RunSideBySide(2, [&](std::size_t part) { std::sort(quarters[2 * part], quarters[2 * part + 1], less); });
  });
}

}  // namespace Melodeck
