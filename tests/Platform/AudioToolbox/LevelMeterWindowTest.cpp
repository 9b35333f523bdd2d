#include "Platform/AudioToolbox/LevelMeterWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace AudioToolbox {
namespace {

constexpr std::uint32_t kBlock = 441;  // 10 ms at 44.1 kHz: the window is 4410 frames

std::vector<float> Constant(std::size_t frames, float left, float right) {
  std::vector<float> stereo;
  for (std::size_t i = 0; i < frames; ++i) {
    // Alternating signs: a square wave of that amplitude.
    const float sign = i % 2 ? -1.0f : 1.0f;
    stereo.push_back(sign * left);
    stereo.push_back(sign * right);
  }
  return stereo;
}

struct Step {
  float Left = 0, Right = 0;  // amplitudes measured
  std::size_t Measured = 0;   // frames measured at them
  std::size_t Played = 0;     // then frames played
  float Volume = 1.0f;
};

TEST(LevelMeterWindow, LevelsFollowThePlayedFramesNotTheMeasuredOnes) {
  struct Case {
    const char* Name;
    std::uint32_t Channels;
    std::vector<Step> Steps;
    std::vector<float> Average, Peak;  // per metered channel, after the steps
  };
  const Case cases[] = {
      {"measured ahead, nothing played yet", 2, {{1.0f, 1.0f, 8000, 0}}, {0, 0}, {0, 0}},
      {"full scale played", 2, {{1.0f, 0.5f, 8000, 4410}}, {1.0f, 0.5f}, {1.0f, 0.5f}},
      {"the window is the last 100 ms played", 2,
       {{1.0f, 1.0f, 4410, 4410}, {0.0f, 0.0f, 4410, 4410}}, {0, 0}, {0, 0}},
      {"half of the window loud", 2, {{1.0f, 1.0f, 2205, 0}, {0.0f, 0.0f, 2205, 4410}},
       {std::sqrt(0.5f), std::sqrt(0.5f)}, {1.0f, 1.0f}},
      {"played at a lower volume", 2, {{0.8f, 0.8f, 4410, 4410, 0.5f}}, {0.4f, 0.4f}, {0.4f, 0.4f}},
      {"played beyond what was measured is silence", 2, {{1.0f, 1.0f, 0, 4410}}, {0, 0}, {0, 0}},
      {"a mono source meters the left channel", 1, {{0.25f, 1.0f, 4410, 4410}}, {0.25f}, {0.25f}},
      {"a block not yet played whole is left out", 2, {{1.0f, 1.0f, 4410, 4410}, {0.0f, 0.0f, 440, 440}},
       {1.0f, 1.0f}, {1.0f, 1.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    LevelMeterWindow meter(c.Channels, kBlock, 16384);
    for (const Step& step : c.Steps) {
      const auto stereo = Constant(step.Measured, step.Left, step.Right);
      meter.Measure(stereo.data(), step.Measured);
      meter.Played(step.Played, step.Volume);
    }
    const auto levels = meter.Levels();
    ASSERT_EQ(levels.size(), c.Channels);
    for (std::size_t channel = 0; channel < c.Channels; ++channel) {
      EXPECT_NEAR(levels[channel].AveragePower, c.Average[channel], 1e-4f) << "channel " << channel;
      EXPECT_NEAR(levels[channel].PeakPower, c.Peak[channel], 1e-6f) << "channel " << channel;
    }
  }
}

TEST(LevelMeterWindow, KeepsMeasuringAheadAcrossManyWindowsAndClears) {
  LevelMeterWindow meter(2, kBlock, 16384);
  // Measure up to the limit ahead, play in uneven steps, many times round
  // the pending blocks; each loud stretch is followed by a quiet one.
  for (int round = 0; round < 50; ++round) {
    const float amplitude = round % 2 ? 0.25f : 0.75f;
    const auto stereo = Constant(16384, amplitude, amplitude);
    meter.Measure(stereo.data(), 9000);
    meter.Played(9000 - 1234, 1.0f);
    meter.Measure(stereo.data(), 7384);
    meter.Played(1234 + 7384 - 100, 1.0f);
    meter.Played(100, 1.0f);
    const auto levels = meter.Levels();
    // 16384 frames per round: the last 100 ms played lie inside this round.
    EXPECT_NEAR(levels[0].AveragePower, amplitude, 1e-4f) << "round " << round;
    EXPECT_NEAR(levels[1].PeakPower, amplitude, 1e-6f) << "round " << round;
  }
  meter.Clear();
  EXPECT_EQ(meter.Levels()[0].AveragePower, 0.0f);
  EXPECT_EQ(meter.Levels()[0].PeakPower, 0.0f);
}

}  // namespace
}  // namespace AudioToolbox
