/*
 * Feeds the file to an MP3 stream parser in 8192-byte blocks and returns true once the parser can
 * produce packets, or false when the file ends first.
 */
#include "Melodeck/Playback/HoldsMp3Audio.h"

#include <array>
#include <cstddef>

#include "Platform/AudioToolbox/AudioFileStream.h"
#include "Platform/Foundation/FileStream.h"

namespace Melodeck {

bool HoldsMp3Audio(const std::filesystem::path& file) {
  Foundation::FileStream input = Foundation::FileStream::OpenRead(file);
  AudioToolbox::AudioFileStream parser(AudioToolbox::AudioFileMP3Type);
  std::array<std::byte, 8192> block;
  while (!parser.IsReadyToProducePackets()) {
    const std::size_t count = input.Read(block);
    if (count == 0) return false;
    parser.ParseBytes(std::span(block).first(count));
  }
  return true;
}

}  // namespace Melodeck
