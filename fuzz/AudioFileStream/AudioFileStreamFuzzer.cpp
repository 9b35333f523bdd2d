// Feeds arbitrary bytes to the MP3 stream parser in arbitrary splits, with
// discontinuities, and checks that every packet it reports lies inside the
// batch it came with, and that a packet table read from an information
// frame's encoder extension (delay and padding) comes before the packets and
// adds up: the decoder's delay at least before the audio, some audio, and
// nothing negative.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "Platform/AudioToolbox/AudioFileStream.h"
#include "fuzz/Mp3BlockFeed.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace AudioToolbox;
  AudioFileStream stream;
  bool ready = false;
  stream.SetPropertyFoundHandler([&](AudioFileStreamPropertyID property) {
    if (property == AudioFileStreamProperty::PacketTableInfo) {
      const auto table = stream.PacketTableInfo();
      if (ready || !table || table->PrimingFrames < 529 || table->NumberValidFrames <= 0 || table->RemainderFrames < 0) {
        std::abort();
      }
    }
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

  MelodeckFuzz::FeedMp3Blocks(data, size, [&](std::span<const std::byte> block, bool discontinuity) {
    stream.ParseBytes(block, discontinuity);
  });
  (void)stream.BitRate();
  (void)stream.AudioDataByteCount();
  (void)stream.DataOffset();
  (void)stream.PacketTableInfo();
  return 0;
}
