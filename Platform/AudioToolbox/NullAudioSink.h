#pragma once
// A sink that plays into nothing: paced by a clock (the headless default,
// and with a ManualClock the tests' sink) or unpaced (for benchmarks: it
// plays as fast as the queues decode).

#include <cstdint>

#include "Platform/AudioToolbox/AudioSink.h"
#include "Platform/AudioToolbox/SinkRenderThread.h"

namespace AudioToolbox {

class NullAudioSink final : public AudioSink {
 public:
  struct Unpaced {};

  // Paced by `clock`, which must outlive the sink.
  explicit NullAudioSink(Foundation::Clock& clock = Foundation::CurrentClock()) : thread_(&clock, nullptr) {}
  explicit NullAudioSink(Unpaced) : thread_(nullptr, nullptr) {}

  void Start(AudioOutput& output) override { thread_.Start(output); }
  std::string_view Name() const noexcept override { return "null"; }

  // Frames rendered so far: played and (paced) silent ones.
  std::uint64_t RenderedFrames() const noexcept { return thread_.RenderedFrames(); }

 private:
  SinkRenderThread thread_;
};

}  // namespace AudioToolbox
