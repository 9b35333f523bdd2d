#pragma once
// An MP3 fixture cut into its audio packets by AudioFileStream, ready to be
// copied into output queue buffers.

#include <cstddef>
#include <vector>

#include "Platform/AudioToolbox/AudioStreamBasicDescription.h"
#include "Platform/AudioToolbox/AudioStreamPacketDescription.h"

namespace MelodeckTest {

struct Mp3Packets {
  AudioToolbox::AudioStreamBasicDescription Format;
  std::vector<std::vector<std::byte>> Packets;

  std::size_t Frames() const { return Packets.size() * Format.FramesPerPacket; }
};

// Parses `mp3` whole. Throws std::runtime_error when it holds no audio.
Mp3Packets ParseMp3Packets(const std::vector<std::byte>& mp3);

}  // namespace MelodeckTest
