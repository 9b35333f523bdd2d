#pragma once
// What the output queue tests share: a private AudioOutput whose null sink
// runs on a ManualClock, fixtures cut into buffers, and waits for the sink.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/AudioToolbox/AudioOutput.h"
#include "Platform/AudioToolbox/NullAudioSink.h"
#include "Platform/AudioToolbox/OutputAudioQueue.h"
#include "Platform/Foundation/ManualClock.h"
#include "tests/support/Eventually.h"
#include "tests/support/Mp3Packets.h"
#include "tests/support/ToneMp3.h"

namespace AudioToolbox {

using namespace std::chrono_literals;

using MelodeckTest::Eventually;

// Records every buffer handed back, and on which thread.
struct CompletionLog {
  std::mutex Mutex;
  std::vector<AudioQueueBuffer*> Buffers;
  std::atomic<int> Count{0};
  std::atomic<bool> OnCallerThread{false};
  std::thread::id Caller = std::this_thread::get_id();

  OutputAudioQueue::OutputCallback Callback() {
    return [this](OutputAudioQueue&, AudioQueueBuffer* buffer) {
      if (std::this_thread::get_id() == Caller) OnCallerThread = true;
      std::lock_guard lock(Mutex);
      Buffers.push_back(buffer);
      ++Count;
    };
  }
};

class QueueTest : public ::testing::Test {
 protected:
  QueueTest() {
    auto sink = std::make_unique<NullAudioSink>(clock_);
    sink_ = sink.get();
    output_.UseSink(std::move(sink));
  }
  ~QueueTest() override { output_.UseSink(nullptr); }

  // Advances the clock and waits until the sink has rendered up to it.
  void Play(Foundation::Duration duration) {
    clock_.Advance(duration);
    advanced_ += duration;
    const auto due = std::uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(advanced_).count()) *
                     AudioOutput::SampleRate / 1'000'000;
    ASSERT_TRUE(Eventually([&] { return sink_->RenderedFrames() >= due; }));
  }

  // Fills `count` buffers with consecutive packets of `mp3`, each with up to
  // `packetsPerBuffer` packets; returns the buffers, enqueued.
  std::vector<AudioQueueBuffer*> EnqueuePackets(OutputAudioQueue& queue, const MelodeckTest::Mp3Packets& mp3,
                                                std::size_t packetsPerBuffer, std::size_t firstPacket = 0,
                                                std::size_t count = SIZE_MAX) {
    std::vector<AudioQueueBuffer*> buffers;
    for (std::size_t at = firstPacket; at < mp3.Packets.size() && buffers.size() < count; at += packetsPerBuffer) {
      AudioQueueBuffer* buffer = queue.AllocateBuffer(std::uint32_t(packetsPerBuffer * 2881));
      std::vector<AudioStreamPacketDescription> descriptions;
      for (std::size_t i = at; i < std::min(at + packetsPerBuffer, mp3.Packets.size()); ++i) {
        const auto& packet = mp3.Packets[i];
        std::copy(packet.begin(), packet.end(), buffer->AudioData + buffer->AudioDataByteSize);
        descriptions.push_back({buffer->AudioDataByteSize, 0, std::uint32_t(packet.size())});
        buffer->AudioDataByteSize += std::uint32_t(packet.size());
      }
      queue.EnqueueBuffer(buffer, descriptions);
      buffers.push_back(buffer);
    }
    return buffers;
  }

  Foundation::ManualClock clock_;
  Foundation::Duration advanced_{0};
  AudioOutput output_;
  NullAudioSink* sink_ = nullptr;
};

}  // namespace AudioToolbox
