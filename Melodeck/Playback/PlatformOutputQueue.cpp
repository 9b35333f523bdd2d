/*
 * Adapts the platform's OutputAudioQueue to OutputQueue by letting callers name buffers with their
 * own integer ids. AllocateBuffer stores each id in its platform buffer's user data and records
 * the buffer in buffers_, indexed by id. FreeBuffer and EnqueueBuffer map an id back to its buffer
 * through Buffer, which throws on an unknown id. The completion reads the id straight out of the
 * user data, so it never touches buffers_ or its mutex.
 */
#include "Melodeck/Playback/PlatformOutputQueue.h"

#include <stdexcept>
#include <utility>

namespace Melodeck {

using AudioToolbox::AudioQueueBuffer;
using AudioToolbox::OutputAudioQueue;

namespace {
// A user-data value the completion skips; AllocateBuffer rejects negative ids, so it never stores
// this one.
constexpr std::intptr_t kNoId = -1;
}  // namespace

PlatformOutputQueue::PlatformOutputQueue(const AudioToolbox::AudioStreamBasicDescription& format,
                                         Completion completion, AudioToolbox::AudioOutput& output)
    : queue_(
          format,
          [completion = std::move(completion)](OutputAudioQueue&, AudioQueueBuffer* buffer) {
            // The id rides in the buffer's user data, so the callback needs no lock.
            const auto id = reinterpret_cast<std::intptr_t>(buffer->UserData);
            // An empty completion is allowed: hand-backs are then dropped.
            if (id != kNoId && completion) completion(static_cast<BufferId>(id));
          },
          output) {}

std::span<std::byte> PlatformOutputQueue::AllocateBuffer(BufferId id, std::uint32_t capacity) {
  std::lock_guard lock(buffersMutex_);
  const auto slot = static_cast<std::size_t>(id);
  // The negative check comes first, before the cast slot is used; a slot past the end is free, and
  // an occupied slot means the id is in use.
  if (id < 0 || (slot < buffers_.size() && buffers_[slot])) {
    throw std::invalid_argument("output buffer id is negative or in use");
  }
  AudioQueueBuffer* buffer = queue_.AllocateBuffer(capacity);
  buffer->UserData = reinterpret_cast<void*>(static_cast<std::intptr_t>(id));
  // Ids may leave gaps: allocating id 3 while buffers_ holds two entries grows it to four, and
  // slot 2 stays null.
  if (buffers_.size() <= slot) buffers_.resize(slot + 1, nullptr);
  buffers_[slot] = buffer;
  return {buffer->AudioData, buffer->AudioDataBytesCapacity};
}

AudioQueueBuffer* PlatformOutputQueue::Buffer(BufferId id) const {
  std::lock_guard lock(buffersMutex_);
  if (id < 0 || static_cast<std::size_t>(id) >= buffers_.size() || !buffers_[static_cast<std::size_t>(id)]) {
    throw std::invalid_argument("no output buffer with this id");
  }
  return buffers_[static_cast<std::size_t>(id)];
}

void PlatformOutputQueue::FreeBuffer(BufferId id) {
  AudioQueueBuffer* buffer = Buffer(id);
  queue_.FreeBuffer(buffer);
  std::lock_guard lock(buffersMutex_);
  buffers_[static_cast<std::size_t>(id)] = nullptr;
}

void PlatformOutputQueue::EnqueueBuffer(BufferId id, std::uint32_t byteSize,
                                        std::span<const AudioToolbox::AudioStreamPacketDescription> packets) {
  AudioQueueBuffer* buffer = Buffer(id);
  buffer->AudioDataByteSize = byteSize;
  queue_.EnqueueBuffer(buffer, packets);
}

}  // namespace Melodeck
