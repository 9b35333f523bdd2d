#pragma once
// The output audio queue as the player drives it: buffers it fills with MP3
// packets, enqueues and gets back, transport, time, levels and volume.
// PlatformOutputQueue puts the platform's OutputAudioQueue behind it; tests
// put a fake behind it that hands buffers back when the test says.
//
// Contracts every implementation keeps (they are the platform queue's):
//  - The completion runs on the queue's own thread, exactly once for every
//    enqueued buffer: once its frames are taken for playing (they may still
//    be ahead of the ear, see PlayedEverythingHandedBack), or unplayed when Stop(true) or
//    Dispose() hands back what is outstanding. None runs after Dispose()
//    returns. Stop(true) and Dispose() wait for those hand-backs, so their
//    caller must not hold a lock the completion takes.
//  - Buffer memory belongs to the queue; the user writes into a buffer only
//    while it is not enqueued.
//  - Every member may be called from any thread except the completion's
//    (Dispose must not be called from the completion).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "Platform/AudioToolbox/AudioFilePacketTableInfo.h"
#include "Platform/AudioToolbox/AudioQueueLevelMeterState.h"
#include "Platform/AudioToolbox/AudioStreamBasicDescription.h"
#include "Platform/AudioToolbox/AudioStreamPacketDescription.h"

namespace Melodeck {

class OutputQueue {
 public:
  // The user's name for one of its buffers.
  using BufferId = int;
  using Completion = std::function<void(BufferId buffer)>;

  virtual ~OutputQueue() = default;

  // A new buffer of `capacity` bytes known as `id`; returns its memory, valid
  // until FreeBuffer(id) or Dispose().
  virtual std::span<std::byte> AllocateBuffer(BufferId id, std::uint32_t capacity) = 0;
  virtual void FreeBuffer(BufferId id) = 0;
  // Queues the first `byteSize` bytes of buffer `id`; `packets` (copied) say
  // where each packet lies.
  virtual void EnqueueBuffer(BufferId id, std::uint32_t byteSize,
                             std::span<const AudioToolbox::AudioStreamPacketDescription> packets) = 0;

  virtual void Start() = 0;
  virtual void Pause() = 0;
  virtual void Stop(bool immediate) = 0;
  virtual void Flush() = 0;
  // Waits until the queue is not running: never started, stopped, or (after
  // Stop(false)) everything enqueued has been heard; or disposed. A paused
  // queue is still running, so the caller must make sure it is not paused.
  virtual void WaitUntilStopped() = 0;
  virtual void Dispose() = 0;

  // Frames played since the queue started, at SampleRate().
  virtual double CurrentSampleTime() const = 0;
  virtual double SampleRate() const = 0;
  // Every handed-back buffer has been heard: a queue that hands buffers
  // back before their sound has left the output says so here.
  virtual bool PlayedEverythingHandedBack() const = 0;

  virtual void SetMeteringEnabled(bool enabled) = 0;
  // One record per channel; empty while metering is off.
  virtual std::vector<AudioToolbox::AudioQueueLevelMeterState> CurrentLevelMeter() const = 0;

  virtual void SetVolume(float volume) = 0;
  virtual float Volume() const = 0;
  virtual void SetMagicCookie(std::span<const std::byte> cookie) = 0;
  // Which decoded frames are the song (the rest is the encoder's and the
  // decoder's silence around it); before the first EnqueueBuffer, for a
  // stream from the file's start.
  virtual void SetPacketTableInfo(const AudioToolbox::AudioFilePacketTableInfo& table) = 0;

 protected:
  OutputQueue() = default;
  OutputQueue(const OutputQueue&) = default;
  OutputQueue& operator=(const OutputQueue&) = default;
};

}  // namespace Melodeck
