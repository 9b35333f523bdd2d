#pragma once
// An allocator whose every allocation is a mapping of its own
// (SQLite::MapMemory), given back to the system when freed. For the few
// large buffers of a list cache's sort: made and freed through the heap,
// such buffers raise its thresholds, and the heap then keeps what later
// large allocations free, which shows as resident memory for good. The
// pages are faulted in as they are first written.
//
// Threads: any; memory may be freed on another thread than the one that
// allocated it.

#include <cstddef>
#include <limits>
#include <new>
#include <vector>

#include "Melodeck/Core/Orm/MappedMemory.h"

namespace Melodeck {

template <typename T>
struct MappedAllocator {
  using value_type = T;

  MappedAllocator() noexcept = default;
  template <typename U>
  MappedAllocator(const MappedAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(SQLite::MapMemory(Bytes(count), false));
  }
  void deallocate(T* values, std::size_t count) noexcept { SQLite::UnmapMemory(values, Bytes(count)); }

  template <typename U>
  bool operator==(const MappedAllocator<U>&) const noexcept {
    return true;
  }

 private:
  static std::size_t Bytes(std::size_t count) noexcept {
    static_assert(alignof(T) <= 4096, "a mapping is aligned to its page");
    return SQLite::WholePages(count == 0 ? 1 : count * sizeof(T));
  }
};

template <typename T>
using MappedVector = std::vector<T, MappedAllocator<T>>;

}  // namespace Melodeck
