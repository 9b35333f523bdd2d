#pragma once
// Where the process's sound goes: the sound card, a WAV file or nowhere.
// A sink pulls frames from the AudioOutput (AudioOutput::Pull) at its own
// pace, on its own thread or device callback.

#include <string_view>

namespace AudioToolbox {

class AudioOutput;

class AudioSink {
 public:
  virtual ~AudioSink() = default;  // stops pulling before it returns

  // Begins pulling from `output`, which outlives the sink. Called once.
  // Throws std::runtime_error when the sink cannot start.
  virtual void Start(AudioOutput& output) = 0;
  // For log lines: "sdl", "wav", "null".
  virtual std::string_view Name() const noexcept = 0;
};

}  // namespace AudioToolbox
