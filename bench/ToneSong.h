#pragma once
// What the playback benchmarks share: a tone song written to a file of its
// own for the player to read, and the CPU clocks they measure with
// (bench/Timing.h).

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "bench/Timing.h"
#include "tests/support/ToneMp3.h"

namespace MelodeckBench {

// Writes a 128 kbit/s tone of `seconds` to `file` and returns its bytes.
inline std::vector<std::byte> WriteToneSong(const std::filesystem::path& file, double seconds) {
  const auto mp3 = MelodeckTest::EncodeToneMp3({.Seconds = seconds, .BitRateKbps = 128});
  std::FILE* out = std::fopen(file.c_str(), "wb");
  const bool written = out && std::fwrite(mp3.data(), 1, mp3.size(), out) == mp3.size();
  if (out) std::fclose(out);
  if (!written) throw std::runtime_error("cannot write " + file.string());
  return mp3;
}

}  // namespace MelodeckBench
