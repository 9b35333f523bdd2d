#include "Melodeck/Core/Orm/RecordBlocks.h"

#include <algorithm>

#include "Melodeck/Core/Orm/MappedMemory.h"

namespace SQLite {
namespace {

constexpr std::size_t kCellAlignment = alignof(std::max_align_t);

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
  if (Holders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  const std::size_t bytes = Bytes;
  this->~Block();
  UnmapMemory(this, bytes);
}

RecordBlocks::~RecordBlocks() {
  if (current_) current_->Release();
}

void RecordBlocks::Reserve(std::size_t bytes) {
  if (current_ && static_cast<std::size_t>(current_->End - current_->Next) >= RoundedUp(bytes, kCellAlignment)) return;
  const std::size_t header = RoundedUp(sizeof(Block), kCellAlignment);
  const std::size_t size = std::max(nextBlockBytes_, WholePages(header + bytes));
  // The pages come present: the records are about to fill them.
  void* mapping = MapMemory(size, true);
  auto* block = new (mapping) Block;
  block->Bytes = size;
  block->Next = static_cast<std::byte*>(mapping) + header;
  block->End = static_cast<std::byte*>(mapping) + size;
  if (current_) current_->Release();
  current_ = block;
  nextBlockBytes_ = std::min(nextBlockBytes_ * 2, kLargestBlockBytes);
}

}  // namespace SQLite
