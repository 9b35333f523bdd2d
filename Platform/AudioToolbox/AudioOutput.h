#pragma once
// The process's one audio output: every OutputAudioQueue writes its decoded
// frames here, and the one sink pulls them, 32-bit float stereo at 44.1 kHz.
//
// Streams (one per queue) play in the order they were opened: the sink takes
// frames from the oldest stream that is playing and has something to play,
// so successive queues (a seek, the next song) append in order. A process-
// wide gain (the volume control's) applies to everything played.
//
// Threads: every member may be called from any thread. One lock guards all
// streams; it is held only for copies, never while calling out. Queue threads
// block in Write() for room, sinks block in the Wait members for work; both
// waits end when the stream is interrupted or the sink is stopping.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "Platform/AudioToolbox/AudioQueueLevelMeterState.h"
#include "Platform/AudioToolbox/AudioSink.h"
#include "Platform/AudioToolbox/PlaybackStream.h"
#include "Platform/Foundation/Clock.h"

namespace AudioToolbox {

// What a sink's Pull() found.
enum class PullState {
  Played,   // frames were taken from a stream
  Idle,     // nothing is playing: time passes as silence
  Starved,  // a stream is playing but its next frames are still being decoded
};

struct PullResult {
  std::size_t Frames = 0;
  PullState State = PullState::Idle;
};

class AudioOutput {
 public:
  static constexpr std::uint32_t SampleRate = 44100;
  static constexpr std::uint32_t Channels = 2;

  AudioOutput() = default;
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // The process's output. Its sink is opened from MELODECK_AUDIO when the
  // first stream opens, unless UseSink() chose one before.
  static AudioOutput& Shared();

  // Replaces the sink (stopping the old one first) and starts `sink`. For
  // tests and benchmarks; no stream should be playing.
  void UseSink(std::unique_ptr<AudioSink> sink);
  // The name of the sink in use, empty before one is opened.
  std::string SinkName() const;

  // Linear gain 0..1 applied to every stream (clamped).
  void SetGain(float gain) noexcept;
  float Gain() const noexcept { return gain_.load(std::memory_order_relaxed); }

  // --- The queue side. ---
  // `meteredChannels` is 1 for a mono source, else 2.
  std::shared_ptr<PlaybackStream> OpenStream(std::uint32_t meteredChannels);
  // Drops the stream with whatever it had not played.
  void CloseStream(PlaybackStream& stream);
  // Appends stereo frames, waiting for room; false (with some frames maybe
  // dropped) once the stream is interrupted.
  bool Write(PlaybackStream& stream, std::span<const float> stereo);
  // Waits until every written frame has played; false when interrupted.
  bool WaitUntilPlayedOut(PlaybackStream& stream);
  void SetPlaying(PlaybackStream& stream, bool playing);
  void SetPendingInput(PlaybackStream& stream, bool pending);
  // Drops the unplayed frames, resets the played count and the meter, and
  // makes writes and waits return false until EndInterruption().
  void Interrupt(PlaybackStream& stream);
  void EndInterruption(PlaybackStream& stream);
  void SetVolume(PlaybackStream& stream, float volume);
  // Turning metering on starts an empty window.
  void SetMetering(PlaybackStream& stream, bool on);
  std::uint64_t PlayedFrames(const PlaybackStream& stream) const;
  // Frames written and not yet played.
  std::size_t UnplayedFrames(const PlaybackStream& stream) const;
  // The levels of the last ~100 ms heard, one record per metered channel;
  // zeros while nothing of the stream plays (paused, stopped, played out,
  // waiting for input).
  std::vector<AudioQueueLevelMeterState> Levels(const PlaybackStream& stream) const;

  // --- The sink side. ---
  // Fills the start of `stereo` with frames to play (gain applied).
  PullResult Pull(std::span<float> stereo);
  // Plays up to `maxFrames` frames into nothing, as Pull() would but
  // without copying them: for a sink that throws its frames away.
  PullResult Skip(std::size_t maxFrames);
  // Blocks while Pull() would report `state`; false once `stop` is set.
  // Starved, it waits until half a stream buffer is decoded (or the stream
  // will get no more), so that sink and decoder hand over in large steps.
  bool WaitWhile(PullState state, const std::atomic<bool>& stop);
  // Blocks until `clock` reaches `deadline`, something changes, or `stop`
  // is set (then false). May return early; callers loop.
  bool WaitUntil(Foundation::Clock& clock, Foundation::MonoTime deadline, const std::atomic<bool>& stop);
  // Wakes every sink wait, so a sink that set its stop flag sees it.
  void WakeSinks();

 private:
  void EnsureSink();
  void InstallSink(const std::unique_lock<std::mutex>& held, std::unique_ptr<AudioSink> sink);
  PlaybackStream* Active(const std::unique_lock<std::mutex>& held);
  PullState Probe(const std::unique_lock<std::mutex>& held);
  // Pull() and Skip(): `to` null drops the frames.
  PullResult Take(float* to, std::size_t maxFrames);

  mutable std::mutex mutex_;
  std::condition_variable work_;  // sinks wait here
  std::list<std::shared_ptr<PlaybackStream>> streams_;
  std::atomic<float> gain_{1.0f};

  std::mutex sinkMutex_;  // serialises opening and replacing the sink
  std::unique_ptr<AudioSink> sink_;
  std::atomic<bool> sinkOpened_{false};
  std::string sinkName_;  // guarded by mutex_
};

}  // namespace AudioToolbox
