// Feeds arbitrary bytes to the MP3 stream parser in arbitrary splits, with
// discontinuities, and checks that every packet it reports lies inside the
// batch it came with.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "Platform/AudioToolbox/AudioFileStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace AudioToolbox;
  if (size < 2) return 0;
  // The first two bytes choose the block size and where a discontinuity falls.
  const std::size_t blockSize = 1 + data[0] % 64 * (data[0] & 0x80 ? 64 : 1);
  const std::size_t jumpAt = data[1];
  const auto input = std::as_bytes(std::span(data + 2, size - 2));

  AudioFileStream stream;
  bool ready = false;
  stream.SetPropertyFoundHandler([&](AudioFileStreamPropertyID property) {
    if (property == AudioFileStreamProperty::ReadyToProducePackets) {
      if (ready || stream.DataFormat().SampleRate <= 0) std::abort();
      ready = true;
    }
  });
  stream.SetPacketsDecodedHandler([&](std::span<const std::byte> bytes,
                                      std::span<const AudioStreamPacketDescription> packets) {
    if (!ready || packets.empty()) std::abort();
    volatile std::uint8_t sink = 0;
    for (const auto& packet : packets) {
      if (packet.StartOffset < 0 || std::size_t(packet.StartOffset) + packet.DataByteSize > bytes.size()) std::abort();
      if (packet.DataByteSize < 4 || packet.DataByteSize > MpegFrameHeader::MaxFrameBytes) std::abort();
      sink = sink ^ std::uint8_t(bytes[std::size_t(packet.StartOffset) + packet.DataByteSize - 1]);
    }
    (void)sink;
  });

  std::size_t block = 0;
  for (std::size_t at = 0; at < input.size(); at += blockSize, ++block) {
    const std::size_t count = blockSize < input.size() - at ? blockSize : input.size() - at;
    stream.ParseBytes(input.subspan(at, count), block == jumpAt);
  }
  (void)stream.BitRate();
  (void)stream.AudioDataByteCount();
  (void)stream.DataOffset();
  return 0;
}
