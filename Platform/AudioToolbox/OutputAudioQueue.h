#pragma once
// Stands in for the platform's output audio queue, for MPEG audio.
//
// The queue owns its buffers. Its user fills a buffer with packets and
// enqueues it (from any thread, whether the queue runs, is paused or has not
// started); the queue's own thread decodes the packets with libmpg123 into
// the process's AudioOutput and then hands the buffer back through the
// output callback. The sound plays at the sink's pace, so a buffer comes back
// once the output has taken all of its frames (at most about 1.5 s ahead of
// the ear).
//
// Contracts:
//  - The output callback runs on the queue's thread, exactly once for every
//    enqueued buffer, in enqueue order: when its frames are decoded, or
//    unplayed when Stop(true) or Dispose() hands back what is outstanding.
//    No callback runs after Dispose() returns. The callback may enqueue,
//    start, pause and stop, but must not dispose the queue or wait for a
//    thread that is disposing it. An exception from it is logged.
//  - Every other member may be called from any thread.
//  - CurrentTime() counts frames the sink has played since the queue
//    started: it holds while paused and goes back to 0 when the queue stops.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <unordered_set>
#include <vector>

#include "Platform/AudioToolbox/AudioFilePacketTableInfo.h"
#include "Platform/AudioToolbox/AudioOutput.h"
#include "Platform/AudioToolbox/AudioQueueBuffer.h"
#include "Platform/AudioToolbox/AudioQueueLevelMeterState.h"
#include "Platform/AudioToolbox/AudioStreamBasicDescription.h"
#include "Platform/AudioToolbox/AudioStreamPacketDescription.h"
#include "Platform/AudioToolbox/AudioTimeStamp.h"
#include "Platform/AudioToolbox/Mpg123Decoder.h"

namespace AudioToolbox {

class OutputAudioQueue {
 public:
  using OutputCallback = std::function<void(OutputAudioQueue& queue, AudioQueueBuffer* buffer)>;

  // A queue for `format` (MPEG layer I, II or III, one or two channels),
  // playing into `output`. Throws std::invalid_argument for another format.
  OutputAudioQueue(const AudioStreamBasicDescription& format, OutputCallback callback,
                   AudioOutput& output = AudioOutput::Shared());
  ~OutputAudioQueue();  // Dispose()
  OutputAudioQueue(const OutputAudioQueue&) = delete;
  OutputAudioQueue& operator=(const OutputAudioQueue&) = delete;

  // A new buffer of `capacity` bytes, owned by the queue until FreeBuffer()
  // or Dispose().
  AudioQueueBuffer* AllocateBuffer(std::uint32_t capacity);
  // Frees a buffer; one still enqueued is freed right after its callback.
  void FreeBuffer(AudioQueueBuffer* buffer);
  // Queues the buffer's first AudioDataByteSize bytes. `packets` (copied)
  // tell where each packet lies; without them the bytes are decoded as they
  // are. Throws std::invalid_argument for a buffer that is not this queue's,
  // is already enqueued or whose packets lie outside its data, and
  // std::logic_error after Dispose().
  void EnqueueBuffer(AudioQueueBuffer* buffer, std::span<const AudioStreamPacketDescription> packets = {});

  void Start();
  // Holds playback and time; buffers stay enqueued.
  void Pause();
  // Immediate: playback ends at once and every outstanding buffer is handed
  // back (before Stop returns, unless called from the callback); a buffer
  // the callback enqueues again meanwhile stays enqueued for the next
  // Start(). Otherwise the queue stops once everything enqueued has played.
  void Stop(bool immediate);
  // After the buffers enqueued so far, the decoder starts afresh.
  void Flush();
  // Waits until the queue is not running: never started, stopped, or (after
  // Stop(false)) everything enqueued has been heard; or disposed. A paused
  // queue is still running. Not from the output callback.
  void WaitUntilStopped();
  // Stops at once, hands back every outstanding buffer and joins the
  // queue's thread; idempotent. Not from the output callback.
  void Dispose();

  AudioTimeStamp CurrentTime() const;
  double SampleRate() const noexcept { return format_.SampleRate; }
  const AudioStreamBasicDescription& Format() const noexcept { return format_; }
  bool IsRunning() const;
  // Decoded frames the sink has not played yet (a handed-back buffer's
  // frames may still be among them).
  std::size_t UnplayedFrames() const { return output_.UnplayedFrames(*stream_); }

  // Level metering: off until enabled; CurrentLevelMeter() is empty while off.
  void SetMeteringEnabled(bool enabled);
  bool MeteringEnabled() const noexcept { return metering_.load(); }
  // One record per channel of the format.
  std::vector<AudioQueueLevelMeterState> CurrentLevelMeter() const;

  // Linear 0..1 (clamped).
  void SetVolume(float volume);
  float Volume() const noexcept { return volume_.load(); }

  // The stream this queue plays starts at its file's start, and `table`
  // says which of the frames it decodes to are the audio: the priming
  // frames are not played, nor any after the valid ones, so the song is
  // heard without the encoder's and the decoder's silence around it.
  // Counted in decoded frames from the first buffer on (at the output's
  // rate when the format's differs). Before the first EnqueueBuffer; without
  // it every decoded frame plays.
  void SetPacketTableInfo(const AudioFilePacketTableInfo& table);

  // MPEG needs no decoder configuration: accepted and not used.
  void SetMagicCookie(std::span<const std::byte> cookie) noexcept { (void)cookie; }

 private:
  struct Entry {
    AudioQueueBuffer* Buffer = nullptr;  // null: a flush point
    std::vector<AudioStreamPacketDescription> Packets;
  };

  void Run();
  bool Decode(const Entry& entry);
  void Complete(std::unique_lock<std::mutex>& lock, AudioQueueBuffer* buffer);
  void HandBackOutstanding(std::unique_lock<std::mutex>& lock);
  void RequestImmediateStop(const std::unique_lock<std::mutex>& held);
  bool OnQueueThread() const noexcept { return std::this_thread::get_id() == thread_.get_id(); }

  const AudioStreamBasicDescription format_;
  const OutputCallback callback_;
  AudioOutput& output_;
  const std::shared_ptr<PlaybackStream> stream_;
  Mpg123Decoder decoder_;  // used on the queue's thread only
  // The decoded frames that are played, [first, end), at the output's rate;
  // set before the first buffer, read on the queue's thread.
  std::atomic<std::uint64_t> playedFrom_{0};
  std::atomic<std::uint64_t> playedUntil_{UINT64_MAX};
  std::uint64_t decodedFrames_ = 0;  // queue's thread only

  mutable std::mutex mutex_;
  std::condition_variable wake_;     // the queue's thread waits for work here
  std::condition_variable stopped_;  // Stop(true) waits for the hand-back here
  std::vector<std::unique_ptr<AudioQueueBuffer>> buffers_;
  std::unordered_set<AudioQueueBuffer*> enqueued_;          // waiting or being decoded
  std::unordered_set<AudioQueueBuffer*> freeWhenReturned_;
  AudioQueueBuffer* returning_ = nullptr;  // in the output callback now
  std::deque<Entry> waiting_;
  std::optional<Entry> decoding_;
  bool running_ = false;
  bool stopWhenDrained_ = false;
  bool disposing_ = false;
  bool disposed_ = false;
  std::uint64_t stopsRequested_ = 0;
  std::uint64_t stopsDone_ = 0;

  std::atomic<bool> metering_{false};
  std::atomic<float> volume_{1.0f};
  std::thread thread_;  // last: starts after everything above exists
};

}  // namespace AudioToolbox
