// Decodes whatever the MP3 stream parser makes of arbitrary bytes, packet by
// packet, as the output queue's thread does: the decoder survives any frame
// the parser lets through, never loops without end, and hands on only whole
// stereo frames.
//
// Input: as the stream parser fuzzer's (Mp3BlockFeed), so the two share
// their seeds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "Platform/AudioToolbox/AudioFileStream.h"
#include "Platform/AudioToolbox/Mpg123Decoder.h"
#include "fuzz/Mp3BlockFeed.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace AudioToolbox;
  AudioFileStream stream;
  std::unique_ptr<Mpg123Decoder> decoder;
  const Mpg123Decoder::PcmSink sink = [](std::span<const float> stereo) {
    if (stereo.size() % 2 != 0) std::abort();
    volatile float last = stereo.empty() ? 0.0f : stereo.back();
    (void)last;
    return true;
  };
  stream.SetPropertyFoundHandler([&](AudioFileStreamPropertyID property) {
    if (property == AudioFileStreamProperty::ReadyToProducePackets) {
      decoder = std::make_unique<Mpg123Decoder>(static_cast<std::uint32_t>(stream.DataFormat().SampleRate));
    }
  });
  stream.SetPacketsDecodedHandler([&](std::span<const std::byte> bytes,
                                      std::span<const AudioStreamPacketDescription> packets) {
    if (!decoder) std::abort();
    for (const auto& packet : packets) {
      if (!decoder->Decode(bytes.subspan(std::size_t(packet.StartOffset), packet.DataByteSize), sink)) std::abort();
    }
  });

  MelodeckFuzz::FeedMp3Blocks(data, size, [&](std::span<const std::byte> block, bool discontinuity) {
    // A seek starts a new queue: its decoder starts afresh.
    if (discontinuity && decoder) decoder->Reset();
    stream.ParseBytes(block, discontinuity);
  });
  return 0;
}
