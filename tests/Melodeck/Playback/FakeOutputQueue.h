#pragma once
// An output queue for player tests: it plays nothing and hands buffers back
// only when the test says (CompleteOldest), on the test's thread. What the
// player did to it stays readable in its FakeQueueRecord after the player has
// disposed the queue.

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "Melodeck/Playback/OutputQueue.h"

namespace MelodeckTest {

// One enqueue as the queue saw it.
struct EnqueuedBuffer {
  Melodeck::OutputQueue::BufferId Id = 0;
  std::vector<std::byte> Bytes;
  std::vector<AudioToolbox::AudioStreamPacketDescription> Packets;
};

class FakeQueueRecord {
 public:
  explicit FakeQueueRecord(AudioToolbox::AudioStreamBasicDescription format, Melodeck::OutputQueue::Completion completion)
      : Format(format), completion_(std::move(completion)) {}

  const AudioToolbox::AudioStreamBasicDescription Format;

  // Hands back the oldest buffer still with the queue; false when none.
  bool CompleteOldest();
  // The queue's clock, in frames.
  void SetSampleTime(double frames);
  // From now on Start() throws (an output that will not start) or works again.
  void SetStartFails(bool fails);

  std::vector<EnqueuedBuffer> Enqueued() const;
  std::size_t EnqueuedCount() const;
  std::size_t Outstanding() const;
  bool IsRunning() const;
  int StartCount() const;
  bool IsDisposed() const;

 private:
  friend class FakeOutputQueue;
  // Hands back every outstanding buffer (Stop(true), Dispose()).
  void HandBackAll();

  mutable std::mutex mutex_;
  Melodeck::OutputQueue::Completion completion_;
  std::vector<std::vector<std::byte>> memory_;  // by buffer id
  std::vector<EnqueuedBuffer> enqueued_;
  std::deque<Melodeck::OutputQueue::BufferId> outstanding_;
  double sampleTime_ = 0;
  bool running_ = false;
  bool metering_ = false;
  bool disposed_ = false;
  bool startFails_ = false;
  int starts_ = 0;
  float volume_ = 1.0f;
};

class FakeOutputQueue final : public Melodeck::OutputQueue {
 public:
  explicit FakeOutputQueue(std::shared_ptr<FakeQueueRecord> record) : record_(std::move(record)) {}
  ~FakeOutputQueue() override { Dispose(); }

  std::span<std::byte> AllocateBuffer(BufferId id, std::uint32_t capacity) override;
  void FreeBuffer(BufferId id) override;
  void EnqueueBuffer(BufferId id, std::uint32_t byteSize,
                     std::span<const AudioToolbox::AudioStreamPacketDescription> packets) override;
  void Start() override;
  void Pause() override;
  void Stop(bool immediate) override;
  void Flush() override {}
  // Stop(false) ends the fake's run at once, so there is nothing to wait for.
  void WaitUntilStopped() override {}
  void Dispose() override;
  double CurrentSampleTime() const override;
  double SampleRate() const override { return record_->Format.SampleRate; }
  // The fake hands a buffer back when the test says it was heard.
  bool PlayedEverythingHandedBack() const override { return true; }
  void SetMeteringEnabled(bool enabled) override;
  std::vector<AudioToolbox::AudioQueueLevelMeterState> CurrentLevelMeter() const override;
  void SetVolume(float volume) override;
  float Volume() const override;
  void SetMagicCookie(std::span<const std::byte>) override {}
  void SetPacketTableInfo(const AudioToolbox::AudioFilePacketTableInfo&) override {}

 private:
  std::shared_ptr<FakeQueueRecord> record_;
};

}  // namespace MelodeckTest
