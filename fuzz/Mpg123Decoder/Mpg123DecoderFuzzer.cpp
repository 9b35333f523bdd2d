// Decodes whatever the MP3 stream parser makes of arbitrary bytes, packet by
// packet, as the output queue's thread does: the decoder survives any frame
// the parser lets through, never loops without end, and hands on only whole
// stereo frames.
//
// Input: the stream parser fuzzer's (the first byte chooses the block size,
// the second where a discontinuity falls), so the two share their seeds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "Platform/AudioToolbox/AudioFileStream.h"
#include "Platform/AudioToolbox/Mpg123Decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace AudioToolbox;
  if (size < 2) return 0;
  const std::size_t blockSize = 1 + data[0] % 64 * (data[0] & 0x80 ? 64 : 1);
  const std::size_t jumpAt = data[1];
  const auto input = std::as_bytes(std::span(data + 2, size - 2));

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

  std::size_t block = 0;
  for (std::size_t at = 0; at < input.size(); at += blockSize, ++block) {
    const std::size_t count = blockSize < input.size() - at ? blockSize : input.size() - at;
    const bool jump = block == jumpAt;
    // A seek starts a new queue: its decoder starts afresh.
    if (jump && decoder) decoder->Reset();
    stream.ParseBytes(input.subspan(at, count), jump);
  }
  return 0;
}
