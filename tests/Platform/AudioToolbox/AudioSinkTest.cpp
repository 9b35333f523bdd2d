/*
 * Tests the WAV file sink and the choice of output sink from the environment. PlayIntoWav drives
 * an output queue from a manual clock into a WavFileSink, then reads the written file back through
 * a minimal header reader. The selection test sets MELODECK_AUDIO and SDL_AUDIODRIVER per case,
 * then checks which sink the first opened stream picks and how many log lines it writes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <cstring>
#include <fstream>
#include <string>

#include "Platform/AudioToolbox/WavFileSink.h"
#include "tests/Platform/AudioToolbox/QueueTestHarness.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempAppRoot.h"

namespace AudioToolbox {
namespace {

using MelodeckTest::EncodeToneMp3;
using MelodeckTest::ParseMp3Packets;

struct Wav {
  std::uint16_t Format = 0, Channels = 0, Bits = 0;
  std::uint32_t Rate = 0;
  std::vector<float> Samples;
};

Wav ReadWav(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  Wav wav;
  // Only the fixed 44-byte header layout is read; a shorter file, one not starting with RIFF, or
  // one whose data size disagrees with its length yields a Wav with no samples, so the later size
  // checks fail.
  if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return wav;
  std::memcpy(&wav.Format, bytes.data() + 20, 2);
  std::memcpy(&wav.Channels, bytes.data() + 22, 2);
  std::memcpy(&wav.Rate, bytes.data() + 24, 4);
  std::memcpy(&wav.Bits, bytes.data() + 34, 2);
  std::uint32_t dataBytes = 0;
  std::memcpy(&dataBytes, bytes.data() + 40, 4);
  if (dataBytes != bytes.size() - 44) return wav;
  // Samples are read as 32-bit floats whatever the format field says.
  wav.Samples.resize(dataBytes / sizeof(float));
  std::memcpy(wav.Samples.data(), bytes.data() + 44, dataBytes);
  return wav;
}

// Plays `mp3` for `seconds` of the manual clock into a WAV file.
Wav PlayIntoWav(const MelodeckTest::Mp3Packets& mp3, Foundation::Duration duration, float gain,
                const std::filesystem::path& path) {
  Foundation::ManualClock clock;
  AudioOutput output;
  output.SetGain(gain);
  auto sink = std::make_unique<WavFileSink>(path, clock);
  WavFileSink* wav = sink.get();
  output.UseSink(std::move(sink));
  {
    // The queue lives in this block so it is destroyed before the sink is detached below.
    OutputAudioQueue queue(mp3.Format, nullptr, output);
    // One buffer receives every packet back to back, so 200000 bytes must hold the whole encoded
    // file.
    AudioQueueBuffer* buffer = queue.AllocateBuffer(200000);
    for (const auto& packet : mp3.Packets) {
      std::copy(packet.begin(), packet.end(), buffer->AudioData + buffer->AudioDataByteSize);
      buffer->AudioDataByteSize += std::uint32_t(packet.size());
    }
    queue.EnqueueBuffer(buffer);
    queue.Start();
    clock.Advance(duration);
    // Frames due at 44.1 kHz are milliseconds × 441 / 10, so 500 ms gives 22050.
    const auto due = std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count()) * 441 / 10;
    // Rendering runs on the output's own thread, so the test waits until the sink has seen at
    // least that many frames.
    EXPECT_TRUE(Eventually([&] { return wav->RenderedFrames() >= due; }));
  }
  output.UseSink(nullptr);  // closes the file with its final header
  return ReadWav(path);
}

TEST(WavFileSink, RecordsThePlayedFramesWithTheOutputGain) {
  MelodeckTest::TempAppRoot root;
  const auto mp3 = ParseMp3Packets(EncodeToneMp3({.Seconds = 1.0}));
  const Wav full = PlayIntoWav(mp3, 500ms, 1.0f, root.Path() / "full.wav");
  const Wav half = PlayIntoWav(mp3, 500ms, 0.5f, root.Path() / "half.wav");

  EXPECT_EQ(full.Format, 3);  // IEEE float
  EXPECT_EQ(full.Channels, 2);
  EXPECT_EQ(full.Rate, 44100u);
  EXPECT_EQ(full.Bits, 32);
  // 22050 frames × 2 channels, matching the 500 ms advanced on the clock.
  ASSERT_EQ(full.Samples.size(), 22050u * 2);  // played frames only, no idle silence
  ASSERT_EQ(half.Samples.size(), full.Samples.size());
  float loudest = 0;
  for (std::size_t i = 0; i < full.Samples.size(); ++i) {
    // Gain scales each sample, so every half-gain sample must be exactly half the full one.
    ASSERT_EQ(half.Samples[i], full.Samples[i] * 0.5f) << i;
    loudest = std::max(loudest, std::fabs(full.Samples[i]));
  }
  // A peak above 0.4 shows a real tone was recorded, not silence.
  EXPECT_GT(loudest, 0.4f);
}

TEST(AudioSinkSelection, FallsBackToNullWithOneLogLine) {
  MelodeckTest::TempAppRoot root;
  struct Case {
    std::optional<std::string> Setting;  // nothing: unset
    const char* Driver;
    std::string Sink;
    int LogLines;
  };
  const std::string wavPath = (root.Path() / "out.wav").string();
  const Case cases[] = {
      {"null", nullptr, "null", 0},
      {std::nullopt, nullptr, "null", 0},  // headless default
      {"wav:" + wavPath, nullptr, "wav", 0},
      {"wav:/nonexistent-folder/out.wav", nullptr, "null", 1},
      {"speakers", nullptr, "null", 1},
      {"sdl", "no-such-driver", "null", 1},  // no device
  };
  const char* display = std::getenv("DISPLAY");
  const std::string savedDisplay = display ? display : "";
  // With no display variables set, the unset case resolves to the headless default.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Setting.value_or("(unset)"));
    if (c.Setting) {
      setenv("MELODECK_AUDIO", c.Setting->c_str(), 1);
    } else {
      unsetenv("MELODECK_AUDIO");
    }
    if (c.Driver) {
      setenv("SDL_AUDIODRIVER", c.Driver, 1);
    } else {
      unsetenv("SDL_AUDIODRIVER");
    }
    MelodeckTest::LogCapture log;
    AudioOutput output;
    // No sink is chosen until the first stream is opened.
    EXPECT_EQ(output.SinkName(), "");
    auto stream = output.OpenStream(2);  // the first stream opens the sink
    EXPECT_EQ(output.SinkName(), c.Sink);
    // A choice that fails falls back to null with exactly one log line; a working one logs
    // nothing.
    EXPECT_EQ(int(log.Lines().size()), c.LogLines);
    output.CloseStream(*stream);
  }
  unsetenv("SDL_AUDIODRIVER");
  // MELODECK_AUDIO is left as "null" for the tests that follow, and DISPLAY is put back when it
  // had been set.
  setenv("MELODECK_AUDIO", "null", 1);
  if (!savedDisplay.empty()) setenv("DISPLAY", savedDisplay.c_str(), 1);
}

}  // namespace
}  // namespace AudioToolbox
