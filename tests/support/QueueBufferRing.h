#pragma once
// Output-queue buffers fed the way the player feeds them: packets copied into
// four 128 KiB buffers used in turn, the feeder waiting while the queue still
// has the next one. For tests and benchmarks that drive an OutputAudioQueue
// directly.
//
// Threads: Add, EnqueueCurrent and WaitUntilAllReturned on one feeding
// thread; Returned from the queue's output callback. Lifetime: the queue
// outlives every call; the buffers are the queue's and go with it.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "Platform/AudioToolbox/AudioQueueBuffer.h"
#include "Platform/AudioToolbox/AudioStreamPacketDescription.h"
#include "Platform/AudioToolbox/OutputAudioQueue.h"

namespace MelodeckTest {

class QueueBufferRing {
 public:
  static constexpr std::uint32_t BufferSize = 131072;
  static constexpr std::size_t BufferCount = 4;

  // Allocates the buffers from `queue`.
  explicit QueueBufferRing(AudioToolbox::OutputAudioQueue& queue);
  QueueBufferRing(const QueueBufferRing&) = delete;
  QueueBufferRing& operator=(const QueueBufferRing&) = delete;

  // Copies one packet (at most BufferSize bytes) into the current buffer;
  // when it does not fit, enqueues that buffer first and waits for the next
  // one to come back.
  void Add(std::span<const std::byte> packet);
  // Hands the current buffer, as filled, to the queue.
  void EnqueueCurrent();
  // Takes `buffer` back, emptied; call from the queue's output callback.
  void Returned(AudioToolbox::AudioQueueBuffer* buffer);
  // Waits until the queue has handed every buffer back.
  void WaitUntilAllReturned();

 private:
  struct Slot {
    AudioToolbox::AudioQueueBuffer* Buffer;
    std::vector<AudioToolbox::AudioStreamPacketDescription> Packets;
    bool InUse;  // guarded by mutex_
  };

  AudioToolbox::OutputAudioQueue& queue_;
  std::vector<Slot> slots_;
  std::size_t current_ = 0;
  std::mutex mutex_;
  std::condition_variable returned_;
};

}  // namespace MelodeckTest
