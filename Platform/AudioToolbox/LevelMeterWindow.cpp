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
    for (std::uint32_t c = 0; c < channels_; ++c) {
      double sum = 0;
      float peak = block->Peak[c];
      for (std::size_t i = 0; i < take; ++i) {
        const float sample = stereo[2 * i + c];
        sum += double(sample) * sample;
        peak = std::max(peak, std::fabs(sample));
      }
      block->SumOfSquares[c] += sum;
      block->Peak[c] = peak;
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
