#pragma once
// The platform's OutputAudioQueue behind the player's OutputQueue seam.
// Thread-safety and callbacks are the platform queue's (see OutputQueue.h).

#include <mutex>
#include <vector>

#include "Melodeck/Playback/OutputQueue.h"
#include "Platform/AudioToolbox/OutputAudioQueue.h"

namespace Melodeck {

class PlatformOutputQueue final : public OutputQueue {
 public:
  // A queue for `format` playing into `output` (the process's output unless
  // a test or benchmark gives its own, which must outlive the queue).
  PlatformOutputQueue(const AudioToolbox::AudioStreamBasicDescription& format, Completion completion,
                      AudioToolbox::AudioOutput& output = AudioToolbox::AudioOutput::Shared());

  std::span<std::byte> AllocateBuffer(BufferId id, std::uint32_t capacity) override;
  void FreeBuffer(BufferId id) override;
  void EnqueueBuffer(BufferId id, std::uint32_t byteSize,
                     std::span<const AudioToolbox::AudioStreamPacketDescription> packets) override;
  void Start() override { queue_.Start(); }
  void Pause() override { queue_.Pause(); }
  void Stop(bool immediate) override { queue_.Stop(immediate); }
  void Flush() override { queue_.Flush(); }
  void WaitUntilStopped() override { queue_.WaitUntilStopped(); }
  void Dispose() override { queue_.Dispose(); }
  double CurrentSampleTime() const override { return queue_.CurrentTime().SampleTime; }
  double SampleRate() const override { return queue_.SampleRate(); }
  // The platform queue hands a buffer back once decoded, ahead of the ear.
  bool PlayedEverythingHandedBack() const override { return queue_.UnplayedFrames() == 0; }
  void SetMeteringEnabled(bool enabled) override { queue_.SetMeteringEnabled(enabled); }
  std::vector<AudioToolbox::AudioQueueLevelMeterState> CurrentLevelMeter() const override {
    return queue_.CurrentLevelMeter();
  }
  void SetVolume(float volume) override { queue_.SetVolume(volume); }
  float Volume() const override { return queue_.Volume(); }
  void SetMagicCookie(std::span<const std::byte> cookie) override { queue_.SetMagicCookie(cookie); }
  void SetPacketTableInfo(const AudioToolbox::AudioFilePacketTableInfo& table) override {
    queue_.SetPacketTableInfo(table);
  }

 private:
  AudioToolbox::AudioQueueBuffer* Buffer(BufferId id) const;

  mutable std::mutex buffersMutex_;
  std::vector<AudioToolbox::AudioQueueBuffer*> buffers_;  // by id; null when freed
  AudioToolbox::OutputAudioQueue queue_;                  // last: its thread stops first
};

}  // namespace Melodeck
