// Disposal races: buffers queued, the decoder blocked on a full output,
// callbacks refilling from the queue's thread and a feeder on another.

#include "Platform/AudioToolbox/OutputAudioQueue.h"

#include "tests/Platform/AudioToolbox/QueueTestHarness.h"

namespace AudioToolbox {
namespace {

using MelodeckTest::EncodeToneMp3;
using MelodeckTest::ParseMp3Packets;

TEST_F(QueueTest, DisposeWithBuffersQueuedReturnsAndNoCallbackComesAfter) {
  const auto mp3 = ParseMp3Packets(EncodeToneMp3({.Seconds = 2.0}));
  for (int round = 0; round < 20; ++round) {
    std::atomic<bool> disposed{false};
    std::atomic<bool> lateCallback{false};
    std::atomic<int> callbacks{0};
    std::atomic<int> enqueued{0};
    auto queue = std::make_unique<OutputAudioQueue>(
        mp3.Format,
        [&](OutputAudioQueue& q, AudioQueueBuffer* buffer) {
          if (disposed.load()) lateCallback = true;
          ++callbacks;
          // Refill from the callback, as a player does; refused once disposing.
          try {
            q.EnqueueBuffer(buffer);
            ++enqueued;
          } catch (const std::logic_error&) {
          }
        },
        output_);
    enqueued += int(EnqueuePackets(*queue, mp3, 8).size());
    queue->Start();
    if (round % 2) Play(50ms);
    std::thread feeder([&] {
      for (int i = 0; i < 3; ++i) {
        try {
          AudioQueueBuffer* extra = queue->AllocateBuffer(16);
          queue->EnqueueBuffer(extra);
          ++enqueued;
        } catch (const std::logic_error&) {
        }
      }
    });
    queue->Dispose();
    disposed = true;
    feeder.join();
    EXPECT_EQ(callbacks.load(), enqueued.load());
    queue.reset();
    EXPECT_FALSE(lateCallback.load());
  }
}

TEST_F(QueueTest, ImmediateStopFromAnotherThreadWhileTheDecoderWaits) {
  const auto mp3 = ParseMp3Packets(EncodeToneMp3({.Seconds = 2.0}));
  CompletionLog log;
  OutputAudioQueue queue(mp3.Format, log.Callback(), output_);
  const auto buffers = EnqueuePackets(queue, mp3, 20);
  queue.Start();  // the sink does not move: the decoder fills the output and waits
  std::thread stopper([&] { queue.Stop(true); });
  stopper.join();
  EXPECT_EQ(log.Count.load(), int(buffers.size()));
  queue.Dispose();
  EXPECT_EQ(log.Count.load(), int(buffers.size()));
}

}  // namespace
}  // namespace AudioToolbox
