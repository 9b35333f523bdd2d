#pragma once
// One buffer of an output audio queue: memory the queue owns, which its user
// fills with packets, hands back with EnqueueBuffer() and gets back in the
// queue's output callback. Made only by OutputAudioQueue::AllocateBuffer().

#include <cstddef>
#include <cstdint>
#include <memory>

namespace AudioToolbox {

class OutputAudioQueue;

class AudioQueueBuffer {
 public:
  AudioQueueBuffer(const AudioQueueBuffer&) = delete;
  AudioQueueBuffer& operator=(const AudioQueueBuffer&) = delete;

  const std::uint32_t AudioDataBytesCapacity;
  std::byte* const AudioData;
  // Bytes of AudioData in use; set before enqueueing.
  std::uint32_t AudioDataByteSize = 0;
  // Free for the user (for example, to find the wrapper of this buffer).
  void* UserData = nullptr;

 private:
  friend class OutputAudioQueue;
  explicit AudioQueueBuffer(std::uint32_t capacity)
      : AudioDataBytesCapacity(capacity), AudioData(new std::byte[capacity]()), storage_(AudioData) {}

  std::unique_ptr<std::byte[]> storage_;
};

}  // namespace AudioToolbox
