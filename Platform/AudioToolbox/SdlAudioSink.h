#pragma once
// A sink that plays on the sound card through SDL2 audio. SDL's callback
// only copies frames out of the AudioOutput (silence for what is missing);
// it never completes a queue buffer or waits for one.

#include "Platform/AudioToolbox/AudioSink.h"

namespace AudioToolbox {

class SdlAudioSink final : public AudioSink {
 public:
  SdlAudioSink() = default;
  ~SdlAudioSink() override;

  // Opens the default device; throws std::runtime_error when there is none.
  void Start(AudioOutput& output) override;
  std::string_view Name() const noexcept override { return "sdl"; }

 private:
  static void Render(void* output, unsigned char* stream, int length);

  unsigned device_ = 0;
  bool subsystemStarted_ = false;
};

}  // namespace AudioToolbox
