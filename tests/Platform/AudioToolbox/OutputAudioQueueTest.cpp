#include "Platform/AudioToolbox/OutputAudioQueue.h"

#include <algorithm>

#include "tests/Platform/AudioToolbox/QueueTestHarness.h"

namespace AudioToolbox {
namespace {

using MelodeckTest::EncodeToneMp3;
using MelodeckTest::ParseMp3Packets;

TEST_F(QueueTest, TimeMovesOnlyWithPlayedFramesAndHoldsWhilePaused) {
  const auto mp3 = ParseMp3Packets(EncodeToneMp3({.Seconds = 3.0}));
  CompletionLog log;
  OutputAudioQueue queue(mp3.Format, log.Callback(), output_);
  EnqueuePackets(queue, mp3, mp3.Packets.size());

  Play(100ms);  // not started: nothing plays
  EXPECT_EQ(queue.CurrentTime().SampleTime, 0.0);

  queue.Start();
  Play(500ms);
  EXPECT_EQ(queue.CurrentTime().SampleTime, 22050.0);

  queue.Pause();
  Play(1s);
  EXPECT_EQ(queue.CurrentTime().SampleTime, 22050.0);

  queue.Start();
  Play(250ms);
  EXPECT_EQ(queue.CurrentTime().SampleTime, 22050.0 + 11025.0);
  EXPECT_EQ(log.Count.load(), 0);  // the one buffer still has frames to give
}

TEST_F(QueueTest, TimeIsInTheQueuesOwnSampleRate) {
  const auto mp3 = ParseMp3Packets(EncodeToneMp3({.SampleRate = 22050, .Channels = 1, .Seconds = 2.0, .BitRateKbps = 64}));
  OutputAudioQueue queue(mp3.Format, nullptr, output_);
  EXPECT_EQ(queue.SampleRate(), 22050.0);
  EnqueuePackets(queue, mp3, mp3.Packets.size());
  queue.Start();
  Play(1s);
  EXPECT_EQ(queue.CurrentTime().SampleTime, 22050.0);
}

TEST_F(QueueTest, EveryBufferComesBackOnceInOrderOnTheQueuesThread) {
  const auto mp3 = ParseMp3Packets(EncodeToneMp3({.Seconds = 2.0, .Vbr = true}));
  CompletionLog log;
  OutputAudioQueue queue(mp3.Format, log.Callback(), output_);
  const auto buffers = EnqueuePackets(queue, mp3, 7);
  queue.Start();
  Play(3s);
  ASSERT_TRUE(Eventually([&] { return log.Count.load() == int(buffers.size()); }));
  Play(100ms);
  {
    std::lock_guard lock(log.Mutex);
    EXPECT_EQ(log.Buffers, buffers);
  }
  EXPECT_FALSE(log.OnCallerThread.load());
  // Time stops where the audio ends: every decoded frame, no more.
  EXPECT_EQ(queue.CurrentTime().SampleTime, double(mp3.Frames()));
}

TEST_F(QueueTest, MetersAFullScaleSquareNearOneAndSilenceAtZero) {
  struct Case {
    const char* Name;
    MelodeckTest::ToneSpec Spec;
    float MinAverage, MaxAverage, MinPeak;
    std::size_t Channels;
    bool MeterLate = false;  // metering turned on while decoded frames wait to be played
  };
  const MelodeckTest::ToneSpec square{.Seconds = 1.0, .Frequency = 441, .Shape = MelodeckTest::Waveform::Square, .Amplitude = 1.0f};
  const Case cases[] = {
      {"square", square, 0.9f, 1.0f, 0.95f, 2},
      {"silence", {.Seconds = 1.0, .Shape = MelodeckTest::Waveform::Silence}, 0.0f, 0.0f, 0.0f, 2},
      {"mono sine", {.Channels = 1, .Seconds = 1.0, .Amplitude = 0.5f, .BitRateKbps = 64}, 0.33f, 0.38f, 0.45f, 1},
      {"square metered late", square, 0.9f, 1.0f, 0.95f, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto mp3 = ParseMp3Packets(EncodeToneMp3(c.Spec));
    OutputAudioQueue queue(mp3.Format, nullptr, output_);
    EXPECT_TRUE(queue.CurrentLevelMeter().empty());  // metering is off until asked for
    if (!c.MeterLate) queue.SetMeteringEnabled(true);
    EnqueuePackets(queue, mp3, mp3.Packets.size());
    queue.Start();
    if (c.MeterLate) {
      Play(100ms);
      queue.SetMeteringEnabled(true);
    }
    Play(c.MeterLate ? 400ms : 500ms);
    const auto levels = queue.CurrentLevelMeter();
    ASSERT_EQ(levels.size(), c.Channels);
    for (const auto& level : levels) {
      EXPECT_GE(level.AveragePower, c.MinAverage);
      EXPECT_LE(level.AveragePower, c.MaxAverage);
      EXPECT_GE(level.PeakPower, c.MinPeak);
      EXPECT_LE(level.PeakPower, 1.0f);
    }
    queue.Dispose();
  }
}

TEST_F(QueueTest, VolumeScalesTheLevel) {
  const auto mp3 = ParseMp3Packets(EncodeToneMp3({.Seconds = 1.0, .Shape = MelodeckTest::Waveform::Square, .Amplitude = 1.0f}));
  OutputAudioQueue queue(mp3.Format, nullptr, output_);
  queue.SetMeteringEnabled(true);
  queue.SetVolume(0.25f);
  EXPECT_EQ(queue.Volume(), 0.25f);
  EnqueuePackets(queue, mp3, mp3.Packets.size());
  queue.Start();
  Play(400ms);
  EXPECT_NEAR(queue.CurrentLevelMeter()[0].AveragePower, 0.25f, 0.03f);
}

TEST_F(QueueTest, ImmediateStopHandsBackEveryOutstandingBufferAndResetsTime) {
  const auto mp3 = ParseMp3Packets(EncodeToneMp3({.Seconds = 3.0}));
  CompletionLog log;
  OutputAudioQueue queue(mp3.Format, log.Callback(), output_);
  const auto buffers = EnqueuePackets(queue, mp3, 30);
  queue.Start();
  Play(200ms);
  EXPECT_GT(queue.CurrentTime().SampleTime, 0.0);
  queue.Stop(true);
  EXPECT_EQ(log.Count.load(), int(buffers.size()));
  EXPECT_FALSE(queue.IsRunning());
  EXPECT_EQ(queue.CurrentTime().SampleTime, 0.0);

  // The buffers can be used again and time starts afresh.
  EnqueuePackets(queue, mp3, 30, 0, 1);
  queue.Start();
  Play(100ms);
  EXPECT_EQ(queue.CurrentTime().SampleTime, 4410.0);
}

TEST_F(QueueTest, ImmediateStopReturnsWhenTheCallbackEnqueuesEachBufferAgain) {
  // A feeder that refills every buffer it gets back, as a streaming player
  // may. Each buffer holds more frames than the output takes while the
  // queue has not started, so no buffer can finish before the stop, however
  // the threads run: the first is still decoding and the rest wait. The
  // refills are capped, so that a stop that keeps handing back the buffers
  // the callback enqueues again ends too (and is counted).
  const auto mp3 = ParseMp3Packets(EncodeToneMp3({.Seconds = 6.0}));
  constexpr std::size_t kPacketsPerBuffer = 80;  // 92,160 frames, the output holds 65,536
  constexpr int kCap = 40;
  std::atomic<int> handedBack{0};
  std::atomic<bool> refill{true};
  OutputAudioQueue queue(mp3.Format, [&](OutputAudioQueue& q, AudioQueueBuffer* buffer) {
    if (refill.load() && handedBack.load() < kCap) q.EnqueueBuffer(buffer);
    ++handedBack;
  }, output_);
  const auto buffers = EnqueuePackets(queue, mp3, kPacketsPerBuffer);
  ASSERT_GE(buffers.size(), 2u);
  EXPECT_EQ(handedBack.load(), 0);

  queue.Stop(true);
  EXPECT_EQ(handedBack.load(), int(buffers.size()));  // each outstanding buffer once
  EXPECT_FALSE(queue.IsRunning());

  // What the callback enqueued during the stop waits for the next start,
  // and then plays once, from the first frame.
  refill = false;
  queue.Start();
  for (int i = 0; i < 200 && handedBack.load() < 2 * int(buffers.size()); ++i) Play(100ms);
  EXPECT_EQ(handedBack.load(), 2 * int(buffers.size()));
  Play(2s);  // the last buffer's frames, decoded ahead, are heard too
  EXPECT_EQ(queue.CurrentTime().SampleTime, double(mp3.Frames()));
}

TEST_F(QueueTest, AStopAskedForDuringAHandBackHandsBackWhatCameAfterIt) {
  // The first stop hands back two buffers. While it hands back the first,
  // another buffer is enqueued and a second thread asks for a stop of its
  // own; that stop must hand back the new buffer too before it returns. The
  // second callback waits until the second stop has been asked for (the
  // callback restarted the queue, and the stop stops it), so the order does
  // not depend on how the threads run.
  const auto mp3 = ParseMp3Packets(EncodeToneMp3({.Seconds = 6.0}));
  std::mutex mutex;
  std::vector<AudioQueueBuffer*> handedBack;  // guarded by mutex
  AudioQueueBuffer* late = nullptr;
  std::thread secondStop;
  std::atomic<bool> lateBackWhenStopReturned{false};
  OutputAudioQueue queue(mp3.Format, [&](OutputAudioQueue& q, AudioQueueBuffer* buffer) {
    std::size_t count = 0;
    {
      std::lock_guard lock(mutex);
      handedBack.push_back(buffer);
      count = handedBack.size();
    }
    if (count == 1) {
      q.EnqueueBuffer(late);
      q.Start();
      secondStop = std::thread([&] {
        q.Stop(true);
        std::lock_guard lock(mutex);
        lateBackWhenStopReturned = std::find(handedBack.begin(), handedBack.end(), late) != handedBack.end();
      });
    } else if (count == 2) {
      ASSERT_TRUE(Eventually([&] { return !q.IsRunning(); }));
    }
  }, output_);
  // Each buffer holds more frames than the output takes while the queue is
  // not playing: none finishes before a stop, the late one neither.
  const auto buffers = EnqueuePackets(queue, mp3, 80, 0, 2);
  late = queue.AllocateBuffer(80 * 2881);
  for (std::size_t i = 160; i < mp3.Packets.size(); ++i) {
    std::copy(mp3.Packets[i].begin(), mp3.Packets[i].end(), late->AudioData + late->AudioDataByteSize);
    late->AudioDataByteSize += std::uint32_t(mp3.Packets[i].size());
  }
  ASSERT_GT(mp3.Packets.size() - 160, 60u);
  queue.Stop(true);
  secondStop.join();
  EXPECT_TRUE(lateBackWhenStopReturned.load());
  std::lock_guard lock(mutex);
  EXPECT_EQ(handedBack, (std::vector<AudioQueueBuffer*>{buffers[0], buffers[1], late}));
}

TEST_F(QueueTest, StopAfterPlayingOutEndsOnceEverythingPlayed) {
  const auto mp3 = ParseMp3Packets(EncodeToneMp3({.Seconds = 1.0}));
  CompletionLog log;
  OutputAudioQueue queue(mp3.Format, log.Callback(), output_);
  const auto buffers = EnqueuePackets(queue, mp3, 10);
  queue.Start();
  queue.Stop(false);
  EXPECT_TRUE(queue.IsRunning());
  Play(2s);
  ASSERT_TRUE(Eventually([&] { return !queue.IsRunning(); }));
  EXPECT_EQ(log.Count.load(), int(buffers.size()));
}

TEST_F(QueueTest, SuccessiveQueuesPlayInOrder) {
  const auto first = ParseMp3Packets(EncodeToneMp3({.Seconds = 0.5}));
  const auto second = ParseMp3Packets(EncodeToneMp3({.Seconds = 1.0, .Frequency = 880}));
  OutputAudioQueue a(first.Format, nullptr, output_);
  OutputAudioQueue b(second.Format, nullptr, output_);
  EnqueuePackets(b, second, second.Packets.size());
  EnqueuePackets(a, first, first.Packets.size());
  b.Start();
  a.Start();
  Play(300ms);
  EXPECT_EQ(a.CurrentTime().SampleTime, 13230.0);
  EXPECT_EQ(b.CurrentTime().SampleTime, 0.0);
  Play(1s);
  EXPECT_EQ(a.CurrentTime().SampleTime, double(first.Frames()));
  EXPECT_EQ(b.CurrentTime().SampleTime, 1.3 * 44100 - double(first.Frames()));
}

TEST_F(QueueTest, RejectsForeignBuffersBadPacketsAndUseAfterDispose) {
  const auto mp3 = ParseMp3Packets(EncodeToneMp3({.Seconds = 3.0}));
  OutputAudioQueue queue(mp3.Format, nullptr, output_);
  OutputAudioQueue other(mp3.Format, nullptr, output_);
  AudioQueueBuffer* mine = queue.AllocateBuffer(1000);
  AudioQueueBuffer* theirs = other.AllocateBuffer(1000);
  mine->AudioDataByteSize = 500;
  const AudioStreamPacketDescription outside{400, 0, 200};
  EXPECT_THROW(queue.EnqueueBuffer(theirs), std::invalid_argument);
  EXPECT_THROW(queue.EnqueueBuffer(mine, std::span(&outside, 1)), std::invalid_argument);
  mine->AudioDataByteSize = 1001;
  EXPECT_THROW(queue.EnqueueBuffer(mine), std::invalid_argument);
  mine->AudioDataByteSize = 0;
  // Three seconds of audio cannot come back while the sink stands still:
  // more than the output holds decoded ahead of play.
  const auto queued = EnqueuePackets(queue, mp3, mp3.Packets.size());
  EXPECT_THROW(queue.EnqueueBuffer(queued[0]), std::invalid_argument);
  queue.Dispose();
  EXPECT_THROW(queue.EnqueueBuffer(mine), std::logic_error);
  EXPECT_THROW(queue.Start(), std::logic_error);
  AudioStreamBasicDescription pcm = mp3.Format;
  pcm.FormatID = AudioFormatLinearPCM;
  EXPECT_THROW(OutputAudioQueue(pcm, nullptr, output_), std::invalid_argument);
}

}  // namespace
}  // namespace AudioToolbox
