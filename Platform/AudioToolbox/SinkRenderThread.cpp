#include "Platform/AudioToolbox/SinkRenderThread.h"

#include <algorithm>
#include <vector>

#include "Platform/AudioToolbox/AudioOutput.h"
#include "Platform/Foundation/ThreadName.h"

namespace AudioToolbox {
namespace {

// A paced sink renders a device's period at a time (1024 frames, 23 ms, as
// the SDL sink asks of its device) and sleeps until the next one is due, so
// it wakes as often as a sound card's callback would; an unpaced one takes
// whatever is there, up to a stream's whole buffer.
constexpr std::size_t kChunkFrames = 1024;
constexpr std::size_t kUnpacedChunkFrames = 16384;

}  // namespace

SinkRenderThread::SinkRenderThread(Foundation::Clock* clock, Consumer consumer)
    : clock_(clock), consumer_(std::move(consumer)) {}

SinkRenderThread::~SinkRenderThread() { Stop(); }

void SinkRenderThread::Stop() noexcept {
  stop_.store(true);
  if (output_) output_->WakeSinks();
  if (thread_.joinable()) thread_.join();
}

void SinkRenderThread::Start(AudioOutput& output) {
  output_ = &output;
  if (clock_) origin_ = clock_->Now();
  thread_ = std::thread([this, &output] {
    Foundation::NameThisThread("output");
    clock_ ? RunPaced(output) : RunUnpaced(output);
  });
}

Foundation::MonoTime SinkRenderThread::DueAt(std::uint64_t frames) const {
  // Whole seconds and the rest apart, rounded up: by then `frames` are due.
  constexpr std::int64_t second = 1'000'000'000;
  const auto rate = std::int64_t(AudioOutput::SampleRate);
  const auto rest = std::int64_t(frames % AudioOutput::SampleRate);
  return origin_ + std::chrono::seconds(frames / AudioOutput::SampleRate) +
         std::chrono::nanoseconds((rest * second + rate - 1) / rate);
}

std::uint64_t SinkRenderThread::FramesDue() const {
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(clock_->Now() - origin_).count();
  if (elapsed <= 0) return 0;
  // Whole seconds and the rest apart: no overflow however long the process runs.
  constexpr std::int64_t second = 1'000'000'000;
  return std::uint64_t(elapsed / second) * AudioOutput::SampleRate +
         std::uint64_t((elapsed % second) * AudioOutput::SampleRate / second);
}

void SinkRenderThread::RunPaced(AudioOutput& output) {
  // Without a consumer the frames need not be copied anywhere.
  std::vector<float> buffer(consumer_ ? kChunkFrames * AudioOutput::Channels : 0);
  std::uint64_t rendered = 0;
  while (!stop_.load()) {
    const std::uint64_t due = FramesDue();
    if (due <= rendered) {
      if (!output.WaitUntil(*clock_, DueAt(rendered + kChunkFrames), stop_)) break;
      continue;
    }
    const std::size_t want = std::size_t(std::min<std::uint64_t>(due - rendered, kChunkFrames));
    const PullResult pulled =
        consumer_ ? output.Pull(std::span(buffer).first(want * AudioOutput::Channels)) : output.Skip(want);
    switch (pulled.State) {
      case PullState::Played:
        if (consumer_) consumer_(std::span<const float>(buffer.data(), pulled.Frames * AudioOutput::Channels));
        rendered += pulled.Frames;
        break;
      case PullState::Idle:
        rendered += want;  // silence
        break;
      case PullState::Starved:
        if (!output.WaitWhile(PullState::Starved, stop_)) return;
        break;
    }
    rendered_.store(rendered, std::memory_order_release);
  }
}

void SinkRenderThread::RunUnpaced(AudioOutput& output) {
  std::vector<float> buffer(consumer_ ? kUnpacedChunkFrames * AudioOutput::Channels : 0);
  while (!stop_.load()) {
    const PullResult pulled = consumer_ ? output.Pull(buffer) : output.Skip(kUnpacedChunkFrames);
    if (pulled.State == PullState::Played) {
      if (consumer_) consumer_(std::span<const float>(buffer.data(), pulled.Frames * AudioOutput::Channels));
      rendered_.fetch_add(pulled.Frames, std::memory_order_release);
    } else if (!output.WaitWhile(pulled.State, stop_)) {
      return;
    }
  }
}

}  // namespace AudioToolbox
