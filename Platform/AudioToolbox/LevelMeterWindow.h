#pragma once
// Keeps the level of the last ~100 ms of played audio per channel, in ten
// 10 ms blocks.
//
// Frames are measured when they are written, ahead of play, while the
// writer still has them in its cache; their blocks wait until they have
// played and then join the window. So the player's side never reads a
// sample: playing a block moves two sums per channel, and reading the level
// costs ten blocks. Not thread-safe: its owner locks.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/AudioToolbox/AudioQueueLevelMeterState.h"

namespace AudioToolbox {

class LevelMeterWindow {
 public:
  static constexpr std::size_t MaxChannels = 2;

  // `blockFrames` frames make one block; at most `aheadFrames` frames are
  // measured and not yet played at any time.
  LevelMeterWindow(std::uint32_t channels, std::uint32_t blockFrames, std::size_t aheadFrames);

  // Measures the next `frames` frames to be played, stereo-interleaved;
  // metered channels beyond the first read the matching stereo channel.
  void Measure(const float* stereo, std::size_t frames) noexcept;
  // The next `frames` measured frames have played at `volume`; blocks that
  // have played whole enter the window. Frames beyond those measured count
  // as silence.
  void Played(std::size_t frames, float volume) noexcept;
  // Forgets everything measured and played.
  void Clear() noexcept;
  std::vector<AudioQueueLevelMeterState> Levels() const;

 private:
  static constexpr std::size_t WindowBlocks = 10;
  struct Block {
    std::array<double, MaxChannels> SumOfSquares{};
    std::array<float, MaxChannels> Peak{};
  };

  Block& PendingBlock(std::uint64_t index) noexcept { return pending_[std::size_t(index % pending_.size())]; }

  std::uint32_t channels_;
  std::uint32_t blockFrames_;
  std::vector<Block> pending_;  // measured blocks by index, not yet played whole
  std::uint64_t measured_ = 0;  // frames measured so far
  std::uint64_t played_ = 0;    // frames played so far
  std::array<Block, WindowBlocks> window_{};  // the last blocks played whole, oldest overwritten
  std::uint64_t windowBlocks_ = 0;            // blocks that have entered the window
};

}  // namespace AudioToolbox
