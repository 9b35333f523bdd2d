#pragma once
// The process-wide output gain the volume view controls: 0 (silent) to 1
// (full), 1 at start. The sound output reads Gain() for every buffer it
// plays, or registers a listener to hear each change; the volume view is the
// only writer in the program. Thread-safe: any thread may read; the
// listener runs on the thread that set the gain and must not set it again.

#include <functional>

namespace MediaPlayer {

class MPOutputVolume {
 public:
  static float Gain() noexcept;
  // Clamped to 0..1; tells the listener when the value changed.
  static void SetGain(float gain);
  // One listener (the sound output); an empty function removes it.
  static void SetListener(std::function<void(float)> listener);
};

}  // namespace MediaPlayer
