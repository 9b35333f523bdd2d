/*
 * Splits an MP3 into audio packets by feeding all of it to an AudioFileStream. The handler copies
 * each packet out of the decoded data by its offset and size. The stream's data format is read
 * afterwards, and no packets at all throws.
 */
#include "tests/support/Mp3Packets.h"

#include <stdexcept>

#include "Platform/AudioToolbox/AudioFileStream.h"

namespace MelodeckTest {

Mp3Packets ParseMp3Packets(const std::vector<std::byte>& mp3) {
  using namespace AudioToolbox;
  AudioFileStream stream;
  Mp3Packets result;
  stream.SetPacketsDecodedHandler([&](std::span<const std::byte> data,
                                      std::span<const AudioStreamPacketDescription> packets) {
    for (const auto& packet : packets) {
      const auto bytes = data.subspan(std::size_t(packet.StartOffset), packet.DataByteSize);
      result.Packets.emplace_back(bytes.begin(), bytes.end());
    }
  });
  stream.ParseBytes(mp3);
  result.Format = stream.DataFormat();
  if (result.Packets.empty()) throw std::runtime_error("the MP3 fixture holds no audio packets");
  return result;
}

}  // namespace MelodeckTest
