#pragma once
// A sink that records what is played into a WAV file (32-bit float, stereo,
// 44.1 kHz), at the clock's pace. Silence while nothing plays is not written:
// the file holds the played frames back to back. The header's sizes are
// brought up to date every second of audio and when the sink closes.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "Platform/AudioToolbox/AudioSink.h"
#include "Platform/AudioToolbox/SinkRenderThread.h"

namespace AudioToolbox {

class WavFileSink final : public AudioSink {
 public:
  // Creates (or truncates) `path`; throws std::runtime_error when it cannot.
  explicit WavFileSink(const std::filesystem::path& path, Foundation::Clock& clock = Foundation::CurrentClock());
  ~WavFileSink() override;

  void Start(AudioOutput& output) override { thread_.Start(output); }
  std::string_view Name() const noexcept override { return "wav"; }

  std::uint64_t RenderedFrames() const noexcept { return thread_.RenderedFrames(); }

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
  };

  void Append(std::span<const float> stereo);
  void WriteHeader();

  std::unique_ptr<std::FILE, FileCloser> file_;
  std::uint64_t dataBytes_ = 0;
  std::uint64_t bytesSinceHeader_ = 0;
  SinkRenderThread thread_;  // last: stops before the file closes
};

}  // namespace AudioToolbox
