#include "Platform/AudioToolbox/LevelMeterWindow.h"

#include <algorithm>
#include <cmath>

namespace AudioToolbox {

LevelMeterWindow::LevelMeterWindow(std::uint32_t channels, std::uint32_t blockFrames)
    : channels_(std::clamp<std::uint32_t>(channels, 1, MaxChannels)), blockFrames_(std::max<std::uint32_t>(blockFrames, 1)) {}

void LevelMeterWindow::Add(const float* stereo, std::size_t frames) noexcept {
  while (frames > 0) {
    Block* block = &blocks_[current_];
    if (block->Frames == blockFrames_) {
      current_ = (current_ + 1) % Blocks;
      block = &blocks_[current_];
      *block = Block{};
    }
    const std::size_t take = std::min<std::size_t>(frames, blockFrames_ - block->Frames);
    // One pass over both channels; four partial sums each keep the adds
    // independent, which is most of the speed.
    float sum[2][4] = {};
    float peak[2] = {block->Peak[0], block->Peak[1]};
    std::size_t i = 0;
    for (; i + 4 <= take; i += 4) {
      for (std::size_t k = 0; k < 4; ++k) {
        const float left = stereo[2 * (i + k)], right = stereo[2 * (i + k) + 1];
        sum[0][k] += left * left;
        sum[1][k] += right * right;
        peak[0] = std::max(peak[0], std::fabs(left));
        peak[1] = std::max(peak[1], std::fabs(right));
      }
    }
    for (; i < take; ++i) {
      const float left = stereo[2 * i], right = stereo[2 * i + 1];
      sum[0][0] += left * left;
      sum[1][0] += right * right;
      peak[0] = std::max(peak[0], std::fabs(left));
      peak[1] = std::max(peak[1], std::fabs(right));
    }
    for (std::uint32_t c = 0; c < channels_; ++c) {
      block->SumOfSquares[c] += double(sum[c][0]) + sum[c][1] + sum[c][2] + sum[c][3];
      block->Peak[c] = peak[c];
    }
    block->Frames += std::uint32_t(take);
    stereo += 2 * take;
    frames -= take;
  }
}

void LevelMeterWindow::Clear() noexcept {
  blocks_ = {};
  current_ = 0;
}

std::vector<AudioQueueLevelMeterState> LevelMeterWindow::Levels() const {
  std::vector<AudioQueueLevelMeterState> levels(channels_);
  std::uint64_t frames = 0;
  for (const Block& block : blocks_) frames += block.Frames;
  for (std::uint32_t c = 0; c < channels_; ++c) {
    double sum = 0;
    float peak = 0;
    for (const Block& block : blocks_) {
      sum += block.SumOfSquares[c];
      peak = std::max(peak, block.Peak[c]);
    }
    const double rms = frames ? std::sqrt(sum / double(frames)) : 0.0;
    levels[c].AveragePower = float(std::min(rms, 1.0));
    levels[c].PeakPower = std::min(peak, 1.0f);
  }
  return levels;
}

}  // namespace AudioToolbox
