#pragma once
// Where one packet (for MP3: one frame) lies in a block of audio data.

#include <cstdint>

namespace AudioToolbox {

struct AudioStreamPacketDescription {
  std::int64_t StartOffset = 0;            // byte offset of the packet within its block
  std::uint32_t VariableFramesInPacket = 0;  // 0 when every packet has the format's FramesPerPacket
  std::uint32_t DataByteSize = 0;

  friend bool operator==(const AudioStreamPacketDescription&, const AudioStreamPacketDescription&) = default;
};

}  // namespace AudioToolbox
