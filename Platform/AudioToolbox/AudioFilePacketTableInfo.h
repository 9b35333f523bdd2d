#pragma once
// Stands in for the platform's packet table of an audio file: which of the
// frames its packets decode to are the audio, the rest being the encoder's
// and the decoder's silence around it.

#include <cstdint>

namespace AudioToolbox {

struct AudioFilePacketTableInfo {
  // Frames of audio, after the priming frames.
  std::int64_t NumberValidFrames = 0;
  // Decoded frames before the first frame of audio.
  std::int32_t PrimingFrames = 0;
  // Frames of the packets after the last frame of audio.
  std::int32_t RemainderFrames = 0;

  bool operator==(const AudioFilePacketTableInfo&) const = default;
};

}  // namespace AudioToolbox
