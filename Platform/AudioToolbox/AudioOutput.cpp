#include "Platform/AudioToolbox/AudioOutput.h"

#include <algorithm>
#include <exception>

#include "Platform/AudioToolbox/AudioSinkSelection.h"
#include "Platform/AudioToolbox/NullAudioSink.h"
#include "Platform/Foundation/Contracts.h"
#include "Platform/Foundation/Log.h"

namespace AudioToolbox {
namespace {

// About 1.5 s of decoded audio per stream: enough to ride out a busy
// moment on the queue thread, and large enough that the decoder and a
// waiting sink hand over in steps of half of it, so thread wake-ups stay
// rare. Pause and an immediate stop never wait for it to drain.
constexpr std::size_t kStreamCapacityFrames = 65536;
constexpr std::uint32_t kMeterBlockFrames = AudioOutput::SampleRate / 100;  // 10 ms

}  // namespace

AudioOutput& AudioOutput::Shared() {
  static AudioOutput output;
  return output;
}

AudioOutput::~AudioOutput() {
  std::lock_guard sinkLock(sinkMutex_);
  sink_.reset();
}

void AudioOutput::UseSink(std::unique_ptr<AudioSink> sink) {
  std::unique_lock sinkLock(sinkMutex_);
  InstallSink(sinkLock, std::move(sink));
}

void AudioOutput::InstallSink(const std::unique_lock<std::mutex>& held, std::unique_ptr<AudioSink> sink) {
  Foundation::AssertHolds(held, sinkMutex_);
  sink_.reset();  // joins the old sink's thread before the new one starts
  if (sink) {
    try {
      sink->Start(*this);
    } catch (const std::exception& error) {
      Foundation::Log("Audio: ", sink->Name(), " output unavailable (", error.what(), "), playing into the null sink");
      sink = std::make_unique<NullAudioSink>();
      sink->Start(*this);
    }
  }
  {
    std::lock_guard lock(mutex_);
    sinkName_ = sink ? std::string(sink->Name()) : std::string();
  }
  sink_ = std::move(sink);
  sinkOpened_.store(true, std::memory_order_release);
}

void AudioOutput::EnsureSink() {
  if (sinkOpened_.load(std::memory_order_acquire)) return;
  std::unique_lock sinkLock(sinkMutex_);
  if (!sinkOpened_.load(std::memory_order_relaxed)) InstallSink(sinkLock, OpenSinkFromEnvironment());
}

std::string AudioOutput::SinkName() const {
  std::lock_guard lock(mutex_);
  return sinkName_;
}

void AudioOutput::SetGain(float gain) noexcept { gain_.store(std::clamp(gain, 0.0f, 1.0f), std::memory_order_relaxed); }

std::shared_ptr<PlaybackStream> AudioOutput::OpenStream(std::uint32_t meteredChannels) {
  EnsureSink();
  auto stream = std::make_shared<PlaybackStream>(meteredChannels, kStreamCapacityFrames, kMeterBlockFrames);
  std::lock_guard lock(mutex_);
  streams_.push_back(stream);
  return stream;
}

void AudioOutput::CloseStream(PlaybackStream& stream) {
  std::lock_guard lock(mutex_);
  stream.Closed = true;
  stream.Interrupted = true;
  stream.Changed.notify_all();
  streams_.remove_if([&](const auto& s) { return s.get() == &stream; });
  work_.notify_all();
}

bool AudioOutput::Write(PlaybackStream& stream, std::span<const float> stereo) {
  std::unique_lock lock(mutex_);
  const std::size_t capacity = stream.CapacityFrames();
  while (stereo.size() >= 2) {
    if (stream.Interrupted) return false;
    if (stream.Frames == capacity) {
      // Wait for half the room at once: one wake-up per half buffer, not
      // one per chunk the sink takes.
      stream.Changed.wait(lock, [&] { return stream.Frames <= capacity / 2 || stream.Interrupted; });
      continue;
    }
    const std::size_t before = stream.Frames;
    const std::size_t tail = (stream.Head + stream.Frames) % capacity;
    const std::size_t frames = std::min({stereo.size() / 2, capacity - stream.Frames, capacity - tail});
    std::copy_n(stereo.data(), frames * 2, stream.Ring.data() + tail * 2);
    if (stream.Metering) stream.Meter.Measure(stereo.data(), frames);  // still in this core's cache
    stream.Frames += frames;
    stereo = stereo.subspan(frames * 2);
    // A starved sink waits for half a buffer (see WaitWhile), so it is woken
    // when that much is there, not for every chunk.
    if (before < capacity / 2 && stream.Frames >= capacity / 2) work_.notify_all();
  }
  return !stream.Interrupted;
}

bool AudioOutput::WaitUntilPlayedOut(PlaybackStream& stream) {
  std::unique_lock lock(mutex_);
  stream.Changed.wait(lock, [&] { return stream.Frames == 0 || stream.Interrupted; });
  return !stream.Interrupted;
}

void AudioOutput::SetPlaying(PlaybackStream& stream, bool playing) {
  std::lock_guard lock(mutex_);
  stream.Playing = playing;
  work_.notify_all();
}

void AudioOutput::SetPendingInput(PlaybackStream& stream, bool pending) {
  std::lock_guard lock(mutex_);
  stream.PendingInput = pending;
  work_.notify_all();
}

void AudioOutput::Interrupt(PlaybackStream& stream) {
  std::lock_guard lock(mutex_);
  stream.Interrupted = true;
  stream.Frames = 0;
  stream.Head = 0;
  stream.PlayedFrames = 0;
  stream.Meter.Clear();
  stream.Changed.notify_all();
  work_.notify_all();
}

void AudioOutput::EndInterruption(PlaybackStream& stream) {
  std::lock_guard lock(mutex_);
  stream.Interrupted = stream.Closed;
}

void AudioOutput::SetVolume(PlaybackStream& stream, float volume) {
  std::lock_guard lock(mutex_);
  stream.Volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioOutput::SetMetering(PlaybackStream& stream, bool on) {
  std::lock_guard lock(mutex_);
  if (on && !stream.Metering) {
    // Frames already waiting were not measured when written: measure them now.
    stream.Meter.Clear();
    const std::size_t capacity = stream.CapacityFrames();
    const std::size_t firstRun = std::min(stream.Frames, capacity - stream.Head);
    stream.Meter.Measure(stream.Ring.data() + stream.Head * 2, firstRun);
    stream.Meter.Measure(stream.Ring.data(), stream.Frames - firstRun);
  }
  stream.Metering = on;
}

std::uint64_t AudioOutput::PlayedFrames(const PlaybackStream& stream) const {
  std::lock_guard lock(mutex_);
  return stream.PlayedFrames;
}

std::size_t AudioOutput::UnplayedFrames(const PlaybackStream& stream) const {
  std::lock_guard lock(mutex_);
  return stream.Frames;
}

std::vector<AudioQueueLevelMeterState> AudioOutput::Levels(const PlaybackStream& stream) const {
  std::lock_guard lock(mutex_);
  std::vector<AudioQueueLevelMeterState> levels = stream.Meter.Levels();
  // Nothing of the stream is heard (paused, stopped, played out or waiting
  // for input): what the meter hears is silence, not the last frames played.
  if (!stream.Playing || stream.Frames == 0) std::fill(levels.begin(), levels.end(), AudioQueueLevelMeterState{});
  return levels;
}

PlaybackStream* AudioOutput::Active(const std::unique_lock<std::mutex>& held) {
  Foundation::AssertHolds(held, mutex_);
  for (const auto& stream : streams_) {
    if (stream->Playing && (stream->Frames > 0 || stream->PendingInput)) return stream.get();
  }
  return nullptr;
}

PullState AudioOutput::Probe(const std::unique_lock<std::mutex>& held) {
  Foundation::AssertHolds(held, mutex_);
  PlaybackStream* stream = Active(held);
  if (!stream) return PullState::Idle;
  return stream->Frames > 0 ? PullState::Played : PullState::Starved;
}

PullResult AudioOutput::Pull(std::span<float> stereo) {
  const PullResult pulled = Take(stereo.data(), stereo.size() / 2);
  const float gain = Gain();
  if (gain != 1.0f) {
    for (std::size_t i = 0; i < pulled.Frames * 2; ++i) stereo[i] *= gain;
  }
  return pulled;
}

PullResult AudioOutput::Skip(std::size_t maxFrames) { return Take(nullptr, maxFrames); }

PullResult AudioOutput::Take(float* to, std::size_t maxFrames) {
  std::unique_lock lock(mutex_);
  PlaybackStream* stream = Active(lock);
  if (!stream) return {0, PullState::Idle};
  if (stream->Frames == 0) return {0, PullState::Starved};

  const std::size_t capacity = stream->CapacityFrames();
  const std::size_t frames = std::min(maxFrames, stream->Frames);
  const float volume = stream->Volume;
  for (std::size_t done = 0; done < frames;) {
    const std::size_t run = std::min(frames - done, capacity - stream->Head);
    if (to) {
      const float* from = stream->Ring.data() + stream->Head * 2;
      float* into = to + done * 2;
      if (volume == 1.0f) {
        std::copy_n(from, run * 2, into);
      } else {
        for (std::size_t i = 0; i < run * 2; ++i) into[i] = from[i] * volume;
      }
    }
    stream->Head = (stream->Head + run) % capacity;
    done += run;
  }
  const std::size_t before = stream->Frames;
  stream->Frames -= frames;
  stream->PlayedFrames += frames;
  if (stream->Metering) stream->Meter.Played(frames, volume);
  // Writers wait for half the room, WaitUntilPlayedOut() for none left.
  if ((before > capacity / 2 && stream->Frames <= capacity / 2) || stream->Frames == 0) stream->Changed.notify_all();
  return {frames, PullState::Played};
}

bool AudioOutput::WaitWhile(PullState state, const std::atomic<bool>& stop) {
  std::unique_lock lock(mutex_);
  if (state != PullState::Starved) {
    work_.wait(lock, [&] { return stop.load() || Probe(lock) != state; });
    return !stop.load();
  }
  // Starved: wait until the playing stream has half a buffer (or will get
  // no more, or another stream is up), so the sink and the decoder hand over
  // in large steps.
  PlaybackStream* const starved = Active(lock);
  work_.wait(lock, [&] {
    if (stop.load()) return true;
    PlaybackStream* active = Active(lock);
    return active != starved || !active ||
           (active->Frames > 0 && (active->Frames >= active->CapacityFrames() / 2 || !active->PendingInput));
  });
  return !stop.load();
}

bool AudioOutput::WaitUntil(Foundation::Clock& clock, Foundation::MonoTime deadline, const std::atomic<bool>& stop) {
  std::unique_lock lock(mutex_);
  if (stop.load()) return false;
  clock.WaitUntil(work_, lock, deadline);
  return !stop.load();
}

void AudioOutput::WakeSinks() {
  std::lock_guard lock(mutex_);
  work_.notify_all();
}

}  // namespace AudioToolbox
