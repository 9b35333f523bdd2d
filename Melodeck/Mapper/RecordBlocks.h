#pragma once
// Memory for many records read at once, each made as std::make_shared would
// make it (object and counts in one piece) but carved in order from blocks
// whose pages are mapped already present: one system call a block instead
// of one page fault for every page, which is most of the cost of making the
// hundred thousand songs of a large library.
//
// Blocks grow from kFirstBlockBytes to kLargestBlockBytes, so a short table
// takes little. A block returns to the system once every record carved from
// it is freed and its RecordBlocks has moved on or ended; so a few records
// kept long after the others keep their block, which is why only reads of
// records that live and die together (a whole table for a list cache) use
// this.
//
// Threads: Make on one thread at a time (the reading one). The records are
// shared and freed like any other from any thread; freeing is an atomic
// count on the record's block. The records may outlive this object.

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>

namespace SQLite {

class RecordBlocks {
 public:
  static constexpr std::size_t kFirstBlockBytes = 16 * 1024;
  static constexpr std::size_t kLargestBlockBytes = 64 * 1024;

  RecordBlocks() = default;
  ~RecordBlocks();
  RecordBlocks(const RecordBlocks&) = delete;
  RecordBlocks& operator=(const RecordBlocks&) = delete;

  // A new value-initialised T, shared. Throws std::bad_alloc.
  template <typename T>
  std::shared_ptr<T> Make() {
    static_assert(alignof(T) <= alignof(std::max_align_t), "cells are aligned as malloc aligns");
    // Room for the object and its counts, whatever their exact layout.
    Reserve(sizeof(T) + kCountsBound);
    return std::allocate_shared<T>(Allocator<T>(current_));
  }

 private:
  // The start of a block's mapping. Holders: the records carved from it
  // plus one while it is the block being carved.
  struct Block {
    std::atomic<std::size_t> Holders{1};
    std::size_t Bytes = 0;  // the whole mapping, this header included
    std::byte* Next = nullptr;
    std::byte* End = nullptr;

    void* Carve(std::size_t bytes) noexcept;
    bool Holds(const void* cell) const noexcept;
    void Release() noexcept;  // unmaps the block with its last holder
  };

  // Carves from one block; what does not fit there (never, given Reserve)
  // comes from the heap, and each is given back where it came from.
  template <typename U>
  struct Allocator {
    using value_type = U;
    Block* From;

    explicit Allocator(Block* from) noexcept : From(from) {}
    template <typename V>
    Allocator(const Allocator<V>& other) noexcept : From(other.From) {}

    U* allocate(std::size_t count) {
      if (void* cell = From->Carve(count * sizeof(U))) {
        From->Holders.fetch_add(1, std::memory_order_relaxed);
        return static_cast<U*>(cell);
      }
      return static_cast<U*>(::operator new(count * sizeof(U)));
    }
    void deallocate(U* cell, std::size_t) noexcept {
      if (From->Holds(cell)) {
        From->Release();
      } else {
        ::operator delete(cell);
      }
    }
    template <typename V>
    bool operator==(const Allocator<V>& other) const noexcept {
      return From == other.From;
    }
  };

  // More than a shared object's counts, allocator and padding take.
  static constexpr std::size_t kCountsBound = 64;

  // Makes sure the current block has `bytes` left, mapping a new one if not.
  void Reserve(std::size_t bytes);

  Block* current_ = nullptr;
  std::size_t nextBlockBytes_ = kFirstBlockBytes;
};

}  // namespace SQLite
