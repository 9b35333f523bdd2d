#pragma once
// Sorts a large range on a few threads: the range is cut into parts sorted
// side by side, then the sorted parts are merged, each merge also cut into
// pieces that run side by side. A list cache's sort of the whole song table
// at start-up is the one sort long enough for this to pay.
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
// read what no other thread writes meanwhile; the elements are moved between
// threads. Every thread is joined before the call returns or throws. When a
// thread cannot be started, its share runs on the calling thread.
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

// Below this many elements one thread sorts: starting threads and merging
// cost more than they save.
inline constexpr std::size_t kParallelSortMinimum = 10'000;
// The threads a longer sort uses, the calling thread included.
inline constexpr std::size_t kParallelSortThreads = 4;

namespace ParallelSortDetail {

// Runs job(0) .. job(count - 1), job(0) on the calling thread and the others
// on threads of their own; returns once all have ended, rethrowing the first
// exception (by job number) any of them threw.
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

// How many of the first `taken` elements of the merge of [a, a + aSize) and
// [b, b + bSize) come from a, the merge taking from a first on equivalence
// as std::merge does.
template <typename In, typename Less>
std::size_t TakenFromFirst(In a, std::size_t aSize, In b, std::size_t bSize, std::size_t taken, const Less& less) {
  std::size_t low = taken > bSize ? taken - bSize : 0;
  std::size_t high = std::min(taken, aSize);
  while (low < high) {
    const std::size_t fromA = low + (high - low) / 2;
    // a[fromA] exists (fromA < high <= aSize) and so does b[taken - fromA - 1]
    // (taken - fromA > taken - high >= 0). Too few from a while a[fromA]
    // still comes before that element of b.
    if (!less(b[taken - fromA - 1], a[fromA])) {
      low = fromA + 1;
    } else {
      high = fromA;
    }
  }
  return low;
}

// Moves the merge of the sorted [a, a + aSize) and [b, b + bSize) to
// [out, out + aSize + bSize), in `pieces` spans of the output that the
// caller runs side by side: piece(i) merges span i. Where each span starts
// in a and b is found here, before any piece moves an element out of them.
template <typename In, typename Out, typename Less>
auto MergePiece(In a, std::size_t aSize, In b, std::size_t bSize, Out out, std::size_t pieces, const Less& less) {
  const std::size_t total = aSize + bSize;
  struct SpanStart {
    std::size_t At;     // the span's first position in the output
    std::size_t FromA;  // how many output elements before it come from a
  };
  std::vector<SpanStart> starts;
  for (std::size_t piece = 0; piece <= pieces; ++piece) {
    const std::size_t taken = total * piece / pieces;
    starts.push_back({taken, TakenFromFirst(a, aSize, b, bSize, taken, less)});
  }
  return [=, &less, starts = std::move(starts)](std::size_t piece) {
    const auto [begin, aBegin] = starts[piece];
    const auto [end, aEnd] = starts[piece + 1];
    std::merge(std::make_move_iterator(a + aBegin), std::make_move_iterator(a + aEnd),
               std::make_move_iterator(b + (begin - aBegin)), std::make_move_iterator(b + (end - aEnd)),
               out + begin, less);
  };
}

}  // namespace ParallelSortDetail

// Sorts [first, last) by `less` (a strict weak order), on
// kParallelSortThreads threads when the range holds at least
// kParallelSortMinimum elements. The elements must be default-constructible
// and movable (the merge moves them through a buffer).
template <typename RandomIt, typename Less>
void ParallelSort(RandomIt first, RandomIt last, Less less) {
  using Value = typename std::iterator_traits<RandomIt>::value_type;
  const auto size = static_cast<std::size_t>(last - first);
  if (size < kParallelSortMinimum) {
    std::sort(first, last, less);
    return;
  }
  // Four parts, merged two by two into the buffer, then the two halves back
  // into the range: every step keeps all four threads busy.
  constexpr std::size_t parts = kParallelSortThreads;
  static_assert(parts % 2 == 0);
  const auto cut = [&](std::size_t part) { return size * part / parts; };

  ParallelSortDetail::RunSideBySide(parts, [&](std::size_t part) {
    std::sort(first + cut(part), first + cut(part + 1), less);
  });

  std::vector<Value> buffer(size);
  const auto buffered = buffer.begin();
  const auto firstPair = ParallelSortDetail::MergePiece(first, cut(1), first + cut(1), cut(2) - cut(1), buffered,
                                                        parts / 2, less);
  const auto secondPair = ParallelSortDetail::MergePiece(first + cut(2), cut(3) - cut(2), first + cut(3),
                                                         size - cut(3), buffered + cut(2), parts / 2, less);
  ParallelSortDetail::RunSideBySide(parts, [&](std::size_t piece) {
    if (piece < parts / 2) {
      firstPair(piece);
    } else {
      secondPair(piece - parts / 2);
    }
  });

  const auto halves =
      ParallelSortDetail::MergePiece(buffered, cut(2), buffered + cut(2), size - cut(2), first, parts, less);
  ParallelSortDetail::RunSideBySide(parts, halves);
}

}  // namespace Melodeck
