#pragma once
// The thread that pulls frames from the AudioOutput for a sink that has no
// device callback of its own (the WAV file and null sinks).
//
// Paced (given a clock), it plays at that clock's pace: by the clock's time
// t it has rendered t x 44100 frames, played ones and silent ones alike, less
// at most a period (1024 frames) while it sleeps until the next period is
// due (whenever it wakes it renders everything due). When
// nothing is playing, time passes as silence; when the playing stream's next
// frames are still being decoded, it waits for them and then catches up, so
// no frame is ever skipped. With a ManualClock it moves only as the test
// advances the clock. Unpaced (no clock), it plays as fast as frames come.

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <thread>

#include "Platform/Foundation/Clock.h"

namespace AudioToolbox {

class AudioOutput;

class SinkRenderThread {
 public:
  // Receives every played frame (stereo, gain applied), on the thread.
  // Without one the frames are dropped uncopied (the null sink).
  using Consumer = std::function<void(std::span<const float> stereo)>;

  // `clock` null means unpaced; a clock must outlive the thread.
  SinkRenderThread(Foundation::Clock* clock, Consumer consumer);
  ~SinkRenderThread();  // stops and joins
  SinkRenderThread(const SinkRenderThread&) = delete;
  SinkRenderThread& operator=(const SinkRenderThread&) = delete;

  void Start(AudioOutput& output);
  // Stops and joins the thread; idempotent. No frame is consumed after it.
  void Stop() noexcept;

  // Frames rendered so far, silence included (paced) or played (unpaced).
  std::uint64_t RenderedFrames() const noexcept { return rendered_.load(std::memory_order_acquire); }

 private:
  void RunPaced(AudioOutput& output);
  void RunUnpaced(AudioOutput& output);
  std::uint64_t FramesDue() const;
  // When the clock reaches `frames` frames since the start.
  Foundation::MonoTime DueAt(std::uint64_t frames) const;

  Foundation::Clock* clock_;
  Consumer consumer_;
  Foundation::MonoTime origin_{};
  std::atomic<std::uint64_t> rendered_{0};
  std::atomic<bool> stop_{false};
  AudioOutput* output_ = nullptr;
  std::thread thread_;
};

}  // namespace AudioToolbox
