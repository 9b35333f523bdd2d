/*
 * Measures decoded stereo frames into fixed-size blocks ahead of playback, then moves each block
 * into a rolling window as playback finishes it, scaling it by the volume at that moment, and
 * reports RMS and peak per channel over that window. Measure() runs ahead of Played(); pending_
 * holds blocks by absolute block number and reuses a slot every pending_.size() blocks. Clear()
 * resets both positions together. Only the first channels_ of the two stereo sums are kept, so a
 * mono meter reports the left channel.
 */
#include "Platform/AudioToolbox/LevelMeterWindow.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace AudioToolbox {
namespace {

struct Sums {
  float SumOfSquares[2] = {};
  float Peak[2] = {};
};

// std::max with the running peak as its first argument keeps a NaN magnitude from replacing it.
void AddSample(Sums& sums, std::size_t channel, float sample) noexcept {
  sums.SumOfSquares[channel] += sample * sample;
  sums.Peak[channel] = std::max(sums.Peak[channel], std::fabs(sample));
}

// Sums of squares and peaks of both channels of `frames` stereo frames, in
// one pass. With SSE, four vectors of two frames each are independent lanes,
// so the adds and maxima do not wait for one another.
Sums Measure(const float* stereo, std::size_t frames) noexcept {
  Sums sums;
  const std::size_t samples = frames * 2;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen floats are eight stereo frames; because each vector starts on an even sample, lanes 0
  // and 2 hold left samples and lanes 1 and 3 right.
  constexpr std::size_t kStep = 16;  // four vectors of left, right, left, right
  // Mask that clears the sign bit, giving the absolute value of each lane.
  const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
  __m128 sum[4] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
  __m128 peak[4] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
  // Stops with fewer than 16 samples left: 21 frames are 42 samples, so two passes cover 32 and
  // the scalar loop does the last 10.
  for (; i + kStep <= samples; i += kStep) {
    for (std::size_t v = 0; v < 4; ++v) {
      const __m128 x = _mm_loadu_ps(stereo + i + 4 * v);
      sum[v] = _mm_add_ps(sum[v], _mm_mul_ps(x, x));
      peak[v] = _mm_max_ps(_mm_and_ps(x, magnitude), peak[v]);  // a NaN sample is passed over
    }
  }
  alignas(16) float sumLanes[4];
  alignas(16) float peakLanes[4];
  _mm_store_ps(sumLanes, _mm_add_ps(_mm_add_ps(sum[0], sum[1]), _mm_add_ps(sum[2], sum[3])));
  _mm_store_ps(peakLanes, _mm_max_ps(_mm_max_ps(peak[0], peak[1]), _mm_max_ps(peak[2], peak[3])));
  for (std::size_t lane = 0; lane < 4; ++lane) {
    // lane % 2 folds the interleaved lanes back into left and right.
    sums.SumOfSquares[lane % 2] += sumLanes[lane];
    sums.Peak[lane % 2] = std::max(sums.Peak[lane % 2], peakLanes[lane]);
  }
#endif
  // Handles the leftover samples, or all of them without SSE2; i is a multiple of 16 here, so i %
  // 2 still gives the channel.
  for (; i < samples; ++i) AddSample(sums, i % 2, stereo[i]);
  return sums;
}

}  // namespace

// Keeping blockFrames at least 1 keeps the divisions in Measure() and Played() defined;
// aheadFrames 4096 with blockFrames 1024 gives 4 + 2 = 6 pending blocks.
LevelMeterWindow::LevelMeterWindow(std::uint32_t channels, std::uint32_t blockFrames, std::size_t aheadFrames)
    : channels_(std::clamp<std::uint32_t>(channels, 1, MaxChannels)),
      blockFrames_(std::max<std::uint32_t>(blockFrames, 1)),
      // The blocks from the one being played to the one being measured.
      pending_(aheadFrames / blockFrames_ + 2) {}

void LevelMeterWindow::Measure(const float* stereo, std::size_t frames) noexcept {
  while (frames > 0) {
    // Input is split at block boundaries so each piece lands in one block: with blockFrames 1024
    // and measured_ 1000, 100 frames go 24 to block 0 and 76 to block 1.
    const std::uint64_t offset = measured_ % blockFrames_;
    const std::size_t take = std::size_t(std::min<std::uint64_t>(frames, blockFrames_ - offset));
    const Sums sums = AudioToolbox::Measure(stereo, take);
    Block& block = PendingBlock(measured_ / blockFrames_);
    for (std::uint32_t c = 0; c < channels_; ++c) {
      // Adds to what earlier calls left in the same block, so a block filled across several writes
      // sums correctly.
      block.SumOfSquares[c] += sums.SumOfSquares[c];
      block.Peak[c] = std::max(block.Peak[c], sums.Peak[c]);
    }
    measured_ += take;
    stereo += 2 * take;
    frames -= take;
  }
}

void LevelMeterWindow::Played(std::size_t frames, float volume) noexcept {
  // Only blocks played to their end move to the window; a partly played block stays pending.
  const std::uint64_t wholeBefore = played_ / blockFrames_;
  played_ += frames;
  // When playback has passed the measure position, measuring resumes at the play position and adds
  // no sums for the skipped frames.
  if (played_ > measured_) measured_ = played_;  // unmeasured frames: silence
  const std::uint64_t wholeNow = played_ / blockFrames_;
  // Blocks played long ago would only pass through the window.
  const std::uint64_t first = std::max(wholeBefore, wholeNow - std::min<std::uint64_t>(wholeNow, WindowBlocks));
  for (std::uint64_t index = wholeBefore; index < wholeNow; ++index) {
    Block& block = PendingBlock(index);
    if (index >= first) {
      // window_ is a ring overwritten oldest-first; windowBlocks_ counts every block ever joined.
      Block& joined = window_[std::size_t(windowBlocks_ % WindowBlocks)];
      for (std::uint32_t c = 0; c < channels_; ++c) {
        // Sums of squares scale with volume squared so the later RMS scales linearly with volume,
        // as the peaks do.
        joined.SumOfSquares[c] = block.SumOfSquares[c] * double(volume) * double(volume);
        joined.Peak[c] = block.Peak[c] * volume;
      }
      ++windowBlocks_;
    }
    block = Block{};  // free for the block pending_.size() further on
  }
}

void LevelMeterWindow::Clear() noexcept {
  // Both positions go back to zero together, so block numbers in pending_ stay consistent.
  std::fill(pending_.begin(), pending_.end(), Block{});
  window_ = {};
  measured_ = 0;
  played_ = 0;
  windowBlocks_ = 0;
}

std::vector<AudioQueueLevelMeterState> LevelMeterWindow::Levels() const {
  std::vector<AudioQueueLevelMeterState> levels(channels_);
  // Until the ring has filled, only the blocks joined so far count; the ring fills from slot 0, so
  // slots 0 to blocks-1 are exactly those.
  const std::size_t blocks = std::size_t(std::min<std::uint64_t>(windowBlocks_, WindowBlocks));
  const double frames = double(blocks) * blockFrames_;
  for (std::uint32_t c = 0; c < channels_; ++c) {
    double sum = 0;
    float peak = 0;
    for (std::size_t b = 0; b < blocks; ++b) {
      sum += window_[b].SumOfSquares[c];
      peak = std::max(peak, window_[b].Peak[c]);
    }
    // RMS over every frame of the counted blocks: one 1024-frame block of samples at 0.5 has a sum
    // of 256, and sqrt(256/1024) = 0.5; with no blocks the level is 0.
    const double rms = blocks ? std::sqrt(sum / frames) : 0.0;
    // Samples beyond full scale could push either value past 1, so both are clamped into 0..1.
    levels[c].AveragePower = float(std::min(rms, 1.0));
    levels[c].PeakPower = std::min(peak, 1.0f);
  }
  return levels;
}

}  // namespace AudioToolbox
