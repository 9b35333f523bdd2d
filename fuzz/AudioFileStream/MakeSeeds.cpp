// Writes the fuzzer's seed corpus: short generated MP3s of every kind the
// tests use, wrapped in tags, cut mid-stream and truncated, a VBRI stream and
// layer I and II frames. Each file starts
// with the two control bytes the fuzzer reads (block size, discontinuity).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/Mp3TagBytes.h"
#include "tests/support/ToneMp3.h"

namespace {

// `count` frames of the given header (sync, then three bytes) and length,
// with silent payload: streams of the layers the encoder cannot make.
std::vector<std::byte> RepeatedFrames(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::size_t frameBytes,
                                      int count) {
  std::vector<std::byte> frames(frameBytes * std::size_t(count));
  for (std::size_t at = 0; at < frames.size(); at += frameBytes) {
    frames[at] = std::byte{0xFF};
    frames[at + 1] = std::byte{b1};
    frames[at + 2] = std::byte{b2};
    frames[at + 3] = std::byte{b3};
  }
  return frames;
}

// A 128 kbit/s, 44.1 kHz stream whose first frame is made a "VBRI"
// information frame (the encoder writes only Xing/Info): magic 32 bytes
// after the header, then version, delay and quality, then the byte and
// frame counts.
std::vector<std::byte> WithVbriFrame(std::vector<std::byte> mp3) {
  const std::size_t firstFrameBytes = 417 + ((std::to_integer<unsigned>(mp3[2]) >> 1) & 1);
  std::fill(mp3.begin() + 4, mp3.begin() + std::ptrdiff_t(firstFrameBytes), std::byte{0});
  const char magic[] = "VBRI";
  for (std::size_t i = 0; i < 4; ++i) mp3[36 + i] = std::byte(magic[i]);
  const auto put = [&](std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) mp3[at + i] = std::byte(value >> (24 - 8 * i));
  };
  put(46, std::uint32_t(mp3.size()));
  put(50, std::uint32_t(mp3.size() / firstFrameBytes - 1));
  return mp3;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace MelodeckTest;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  int index = 0;
  auto write = [&](const std::vector<std::byte>& mp3, std::uint8_t blockSize, std::uint8_t jumpAt) {
    std::ofstream out(dir / ("seed-" + std::to_string(index++) + ".bin"), std::ios::binary);
    const char control[2] = {char(blockSize), char(jumpAt)};
    out.write(control, 2);
    out.write(reinterpret_cast<const char*>(mp3.data()), std::streamsize(mp3.size()));
  };

  const ToneSpec specs[] = {
      {.SampleRate = 44100, .Channels = 2, .Seconds = 0.15},
      {.SampleRate = 44100, .Channels = 1, .Seconds = 0.15, .BitRateKbps = 64},
      {.SampleRate = 44100, .Channels = 2, .Seconds = 0.15, .Vbr = true},
      {.SampleRate = 22050, .Channels = 1, .Seconds = 0.2, .Vbr = true},
      {.SampleRate = 22050, .Channels = 2, .Seconds = 0.2, .BitRateKbps = 96, .InfoFrame = false},
  };
  for (const ToneSpec& spec : specs) {
    const std::vector<std::byte> mp3 = EncodeToneMp3(spec);
    write(mp3, 0x80, 255);
    write(Join({Id3v2Tag(40, true), mp3, ApeTag(20), Id3v1Tag()}), 7, 255);
    write(std::vector<std::byte>(mp3.begin() + std::ptrdiff_t(mp3.size() / 2) + 3, mp3.end() - 50), 0x85, 2);
  }
  write(WithVbriFrame(EncodeToneMp3({.Seconds = 0.15, .InfoFrame = false})), 0x80, 255);
  write(RepeatedFrames(0xFD, 0xA4, 0x00, 576, 12), 0x80, 255);  // MPEG 1 layer II, 192 kbit/s, 48 kHz
  write(RepeatedFrames(0xFF, 0xC8, 0x00, 576, 12), 0x80, 255);  // MPEG 1 layer I, 384 kbit/s, 32 kHz
  return 0;
}
