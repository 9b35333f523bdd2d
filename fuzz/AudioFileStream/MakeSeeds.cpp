// Writes the fuzzer's seed corpus: short generated MP3s of every kind the
// tests use, wrapped in tags, cut mid-stream and truncated. Each file starts
// with the two control bytes the fuzzer reads (block size, discontinuity).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/Mp3TagBytes.h"
#include "tests/support/ToneMp3.h"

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
  return 0;
}
