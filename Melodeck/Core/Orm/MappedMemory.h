#pragma once
// Memory mapped straight from the system, for large buffers whose pages
// should go back to it the moment they are freed, whatever the heap's own
// thresholds have grown to meanwhile.
//
// The leak checker scans the heap for pointers, not mappings of our own:
// what is held only from a mapping would look leaked. Each mapping is
// therefore one of its root regions while mapped.
//
// Threads: any; a mapping may be freed on another thread than the one that
// made it.

#include <cstddef>

namespace SQLite {

// `bytes` (a multiple of the page size) of zeroed memory; with `populate`
// its pages come present at once (one system call instead of a fault per
// page). Throws std::bad_alloc.
void* MapMemory(std::size_t bytes, bool populate);
// Gives back what MapMemory gave, with the same size.
void UnmapMemory(void* mapping, std::size_t bytes) noexcept;

// `bytes` rounded up to whole pages.
std::size_t WholePages(std::size_t bytes) noexcept;

}  // namespace SQLite
