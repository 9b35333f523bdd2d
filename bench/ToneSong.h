#pragma once
// What the playback benchmarks share: a tone song written to a file of its
// own for the player to read, and the CPU clocks they measure with.

#include <time.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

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

// CPU seconds of the process (CLOCK_PROCESS_CPUTIME_ID) or of the calling
// thread (CLOCK_THREAD_CPUTIME_ID).
inline double CpuSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace MelodeckBench
