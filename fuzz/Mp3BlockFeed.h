#pragma once
// How the MP3 fuzz targets read their input, so that they share their seeds:
// the first byte chooses the block size (1 to 64 bytes, or 64 times that
// with its high bit set), the second the block at which a discontinuity (a
// seek) falls; the rest is the stream, handed over in those blocks.

#include <cstddef>
#include <cstdint>
#include <span>

namespace MelodeckFuzz {

// Calls feed(block, discontinuity) for each block in order; nothing when the
// input is shorter than its two control bytes.
template <typename Feed>
void FeedMp3Blocks(const std::uint8_t* data, std::size_t size, Feed&& feed) {
  if (size < 2) return;
  const std::size_t blockSize = 1 + data[0] % 64 * (data[0] & 0x80 ? 64 : 1);
  const std::size_t jumpAt = data[1];
  const auto input = std::as_bytes(std::span(data + 2, size - 2));
  std::size_t block = 0;
  for (std::size_t at = 0; at < input.size(); at += blockSize, ++block) {
    const std::size_t count = blockSize < input.size() - at ? blockSize : input.size() - at;
    feed(input.subspan(at, count), block == jumpAt);
  }
}

}  // namespace MelodeckFuzz
