/*
 * Feeds an output queue from four slots filled in turn by one thread. The queue's callback marks a
 * slot free and notifies, and Add waits for that before reusing a slot. Only InUse and the
 * condition variable, under mutex_, are shared between the two threads.
 */
#include "tests/support/QueueBufferRing.h"

#include <algorithm>
#include <cstring>

namespace MelodeckTest {

QueueBufferRing::QueueBufferRing(const AudioToolbox::AudioStreamBasicDescription& format,
                                 AudioToolbox::AudioOutput& output)
    : queue_(
          format, [this](AudioToolbox::OutputAudioQueue&, AudioToolbox::AudioQueueBuffer* buffer) { Returned(buffer); },
          output) {
  for (std::size_t i = 0; i < BufferCount; ++i) slots_.push_back({queue_.AllocateBuffer(BufferSize), {}, false});
}

void QueueBufferRing::Add(std::span<const std::byte> packet) {
  // With 130000 bytes used, 1072 are free, so a 2000-byte packet makes the buffer go to the queue
  // and the next slot be awaited.
  if (BufferSize - slots_[current_].Buffer->AudioDataByteSize < packet.size()) {
    EnqueueCurrent();
    current_ = (current_ + 1) % slots_.size();
    std::unique_lock lock(mutex_);
    returned_.wait(lock, [&] { return !slots_[current_].InUse; });
  }
  // The current buffer is not the queue's now, so it is filled unlocked.
  AudioToolbox::AudioQueueBuffer* buffer = slots_[current_].Buffer;
  std::memcpy(buffer->AudioData + buffer->AudioDataByteSize, packet.data(), packet.size());
  // The packet's offset is the byte size before it grows.
  slots_[current_].Packets.push_back({buffer->AudioDataByteSize, 0, std::uint32_t(packet.size())});
  buffer->AudioDataByteSize += std::uint32_t(packet.size());
}

void QueueBufferRing::EnqueueCurrent() {
  Slot& slot = slots_[current_];
  {
    std::lock_guard lock(mutex_);
    // InUse is set before the enqueue, so a callback returning the buffer at once cannot be
    // overwritten back to true.
    slot.InUse = true;
  }
  queue_.EnqueueBuffer(slot.Buffer, slot.Packets);
}

void QueueBufferRing::Returned(AudioToolbox::AudioQueueBuffer* buffer) {
  std::lock_guard lock(mutex_);
  for (Slot& slot : slots_) {
    if (slot.Buffer != buffer) continue;
    // Emptying the slot here leaves it ready for Add to refill from offset zero.
    slot.Packets.clear();
    slot.Buffer->AudioDataByteSize = 0;
    slot.InUse = false;
  }
  returned_.notify_all();
}

void QueueBufferRing::WaitUntilAllReturned() {
  std::unique_lock lock(mutex_);
  returned_.wait(lock, [&] {
    return std::none_of(slots_.begin(), slots_.end(), [](const Slot& slot) { return slot.InUse; });
  });
}

}  // namespace MelodeckTest
