// The MP3 stream parser's handlers acting back on it, as the player's do:
// the first handler called while the block of the discontinuity is parsed
// throws (an even second control byte) or closes the parser (an odd one).
// A throw reaches the caller and parsing goes on with the next block; after
// a close no handler is called again. Every packet lies inside its batch.
//
// Input: as the stream parser fuzzer's (Mp3BlockFeed), so the two share
// their seeds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "Platform/AudioToolbox/AudioFileStream.h"
#include "fuzz/Mp3BlockFeed.h"

namespace {

struct HandlerThrew {};

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace AudioToolbox;
  if (size < 2) return 0;
  const bool closes = data[1] % 2 == 1;
  AudioFileStream stream;
  bool acting = false;  // the next handler call acts
  bool closed = false;
  const auto act = [&] {
    Require(!closed);
    if (!acting) return;
    acting = false;
    if (!closes) throw HandlerThrew{};
    stream.Close();
    closed = true;
  };
  stream.SetPropertyFoundHandler([&](AudioFileStreamPropertyID) { act(); });
  stream.SetPacketsDecodedHandler([&](std::span<const std::byte> bytes,
                                      std::span<const AudioStreamPacketDescription> packets) {
    for (const auto& packet : packets) {
      Require(packet.StartOffset >= 0 && std::size_t(packet.StartOffset) + packet.DataByteSize <= bytes.size());
    }
    act();
  });

  MelodeckFuzz::FeedMp3Blocks(data, size, [&](std::span<const std::byte> block, bool discontinuity) {
    acting = discontinuity;
    try {
      stream.ParseBytes(block, discontinuity);
    } catch (const HandlerThrew&) {
      Require(!closes);
    }
    acting = false;
  });
  (void)stream.DataFormat();
  (void)stream.BitRate();
  (void)stream.AudioDataByteCount();
  return 0;
}
