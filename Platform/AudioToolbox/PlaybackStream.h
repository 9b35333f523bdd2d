#pragma once
// What the process's audio output keeps for one output queue: the decoded
// frames waiting to be played, whether they may play, how many have played
// and their level. Every field is guarded by the AudioOutput's lock; only
// AudioOutput touches them.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/AudioToolbox/LevelMeterWindow.h"

namespace AudioToolbox {

struct PlaybackStream {
  PlaybackStream(std::uint32_t meteredChannels, std::size_t capacityFrames, std::uint32_t meterBlockFrames)
      : Ring(capacityFrames * 2), Meter(meteredChannels, meterBlockFrames, capacityFrames) {}

  std::size_t CapacityFrames() const noexcept { return Ring.size() / 2; }

  // Stereo frames waiting to be played: Frames of them from Head on, wrapping.
  std::vector<float> Ring;
  std::size_t Head = 0;
  std::size_t Frames = 0;

  bool Playing = false;       // started and not paused or stopped
  bool PendingInput = false;  // its queue holds audio not yet decoded
  bool Interrupted = false;   // writes and waits return at once (a stop)
  bool Closed = false;
  std::uint64_t PlayedFrames = 0;
  float Volume = 1.0f;
  bool Metering = false;  // Meter is kept only while asked for
  LevelMeterWindow Meter;  // measures what enters Ring, counts what leaves it

  // Signalled when frames were played or the stream was interrupted.
  std::condition_variable Changed;
};

}  // namespace AudioToolbox
