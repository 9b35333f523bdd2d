#pragma once
// Keeps the level of the last ~100 ms of played audio per channel, in ten
// 10 ms blocks, so reading it costs nothing and writing it is one pass over
// the samples. Not thread-safe: its owner locks.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/AudioToolbox/AudioQueueLevelMeterState.h"

namespace AudioToolbox {

class LevelMeterWindow {
 public:
  static constexpr std::size_t MaxChannels = 2;

  // `blockFrames` frames make one block; the window is ten blocks.
  LevelMeterWindow(std::uint32_t channels, std::uint32_t blockFrames);

  // Adds `frames` frames of stereo-interleaved samples; metered channels
  // beyond the first read the matching stereo channel.
  void Add(const float* stereo, std::size_t frames) noexcept;
  void Clear() noexcept;
  std::vector<AudioQueueLevelMeterState> Levels() const;

 private:
  static constexpr std::size_t Blocks = 10;
  struct Block {
    std::array<double, MaxChannels> SumOfSquares{};
    std::array<float, MaxChannels> Peak{};
    std::uint32_t Frames = 0;
  };

  std::uint32_t channels_;
  std::uint32_t blockFrames_;
  std::array<Block, Blocks> blocks_{};
  std::size_t current_ = 0;
};

}  // namespace AudioToolbox
