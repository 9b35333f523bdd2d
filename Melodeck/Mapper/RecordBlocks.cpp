/*
 * Manages the blocks that records are carved from. Each block is an anonymous mapping whose first
 * bytes hold its Block header, followed by cells handed out in order. Reserve maps a new block
 * when the current one lacks room, Carve advances the block's Next pointer, and Release drops one
 * holder, unmapping the block when the count reaches zero. Under address or leak sanitizers each
 * mapping is registered as a root region while it is mapped.
 */
#include "Melodeck/Mapper/RecordBlocks.h"

#include <sys/mman.h>

#include <algorithm>

// The leak checker scans the heap for pointers, not mappings of our own: a
// record's texts, held only from a block, would look leaked. Each block is
// therefore one of its root regions while mapped.
#if defined(__SANITIZE_ADDRESS__)
#define MELODECK_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define MELODECK_LEAK_CHECKED 1
#endif
#endif
#ifdef MELODECK_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace SQLite {
namespace {

void ScanForLeaks([[maybe_unused]] const void* mapping, [[maybe_unused]] std::size_t bytes) noexcept {
#ifdef MELODECK_LEAK_CHECKED
  __lsan_register_root_region(mapping, bytes);
#endif
}

void StopScanningForLeaks([[maybe_unused]] const void* mapping, [[maybe_unused]] std::size_t bytes) noexcept {
#ifdef MELODECK_LEAK_CHECKED
  __lsan_unregister_root_region(mapping, bytes);
#endif
}

constexpr std::size_t kCellAlignment = alignof(std::max_align_t);

// Example with alignment 16: 40 bytes round to (40 + 15) / 16 * 16 = 48.
constexpr std::size_t RoundedUp(std::size_t bytes, std::size_t alignment) {
  return (bytes + alignment - 1) / alignment * alignment;
}

}  // namespace

void* RecordBlocks::Block::Carve(std::size_t bytes) noexcept {
  bytes = RoundedUp(bytes, kCellAlignment);
  if (bytes > static_cast<std::size_t>(End - Next)) return nullptr;
  void* cell = Next;
  Next += bytes;
  return cell;
}

bool RecordBlocks::Block::Holds(const void* cell) const noexcept {
  const auto* at = static_cast<const std::byte*>(cell);
  const auto* begin = reinterpret_cast<const std::byte*>(this);
  return at >= begin && at < begin + Bytes;
}

void RecordBlocks::Block::Release() noexcept {
  // fetch_sub returns the count before the decrement, so 1 means this was the last holder.
  // Acquire-release makes the other holders' writes visible before the unmap.
  if (Holders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  const std::size_t bytes = Bytes;
  this->~Block();
  StopScanningForLeaks(this, bytes);
  munmap(this, bytes);
}

RecordBlocks::~RecordBlocks() {
  if (current_) current_->Release();
}

void RecordBlocks::Reserve(std::size_t bytes) {
  if (current_ && static_cast<std::size_t>(current_->End - current_->Next) >= RoundedUp(bytes, kCellAlignment)) return;
  const std::size_t header = RoundedUp(sizeof(Block), kCellAlignment);
  // Example: a request of 100 bytes plus a 32-byte header rounds up to 4096, but the first block
  // is still 16384 bytes; later blocks double to 32768 and then stay at 65536.
  const std::size_t size = std::max(nextBlockBytes_, RoundedUp(header + bytes, 4096));
  // The pages come present (MAP_POPULATE): the records are about to fill them.
  void* mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  ScanForLeaks(mapping, size);
  auto* block = new (mapping) Block;
  block->Bytes = size;
  block->Next = static_cast<std::byte*>(mapping) + header;
  block->End = static_cast<std::byte*>(mapping) + size;
  // The old block is released only after the new one is mapped, so a failed mmap leaves current_
  // usable. This drops only its carving hold, and records still carved from it keep it mapped.
  if (current_) current_->Release();
  current_ = block;
  nextBlockBytes_ = std::min(nextBlockBytes_ * 2, kLargestBlockBytes);
}

}  // namespace SQLite
