#pragma once
// An output queue fed the way the player feeds it: packets copied into four
// 128 KiB buffers used in turn, the feeder waiting while the queue still has
// the next one. For tests and benchmarks that drive an OutputAudioQueue
// directly.
//
// Threads: Add, EnqueueCurrent and WaitUntilAllReturned on one feeding
// thread; Queue() from any. The queue's output callback takes its buffers
// back. Lifetime: the ring owns the queue (and so the buffers); destroying
// the ring disposes the queue first.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "Platform/AudioToolbox/AudioOutput.h"
#include "Platform/AudioToolbox/AudioQueueBuffer.h"
#include "Platform/AudioToolbox/AudioStreamBasicDescription.h"
#include "Platform/AudioToolbox/AudioStreamPacketDescription.h"
#include "Platform/AudioToolbox/OutputAudioQueue.h"

namespace MelodeckTest {

class QueueBufferRing {
 public:
  static constexpr std::uint32_t BufferSize = 131072;
  static constexpr std::size_t BufferCount = 4;

  // A queue for `format` playing into `output` (not started), with its
  // buffers allocated. Throws what the queue's constructor throws.
  QueueBufferRing(const AudioToolbox::AudioStreamBasicDescription& format, AudioToolbox::AudioOutput& output);
  QueueBufferRing(const QueueBufferRing&) = delete;
  QueueBufferRing& operator=(const QueueBufferRing&) = delete;

  // Copies one packet (at most BufferSize bytes) into the current buffer;
  // when it does not fit, enqueues that buffer first and waits for the next
  // one to come back.
  void Add(std::span<const std::byte> packet);
  // Hands the current buffer, as filled, to the queue.
  void EnqueueCurrent();
  // Waits until the queue has handed every buffer back.
  void WaitUntilAllReturned();

  AudioToolbox::OutputAudioQueue& Queue() noexcept { return queue_; }

 private:
  struct Slot {
    AudioToolbox::AudioQueueBuffer* Buffer;
    std::vector<AudioToolbox::AudioStreamPacketDescription> Packets;
    bool InUse;  // guarded by mutex_
  };

  // Takes `buffer` back, emptied; the queue's output callback.
  void Returned(AudioToolbox::AudioQueueBuffer* buffer);

  std::vector<Slot> slots_;
  std::size_t current_ = 0;
  std::mutex mutex_;
  std::condition_variable returned_;
  // Last, so it goes first: its thread hands back what is outstanding while
  // the slots and their lock still exist.
  AudioToolbox::OutputAudioQueue queue_;
};

}  // namespace MelodeckTest
