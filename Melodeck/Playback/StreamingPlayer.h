#pragma once
// Plays one MP3 song from a byte stream that may still be growing.
//
// A read loop on the player's own thread reads the input in 8192-byte blocks
// and feeds the MP3 parser; the parser's packets are copied into four output
// buffers of 131072 bytes, which go to the output queue as they fill; the
// queue's completion hands them back. The player reports its play state to
// the screens through its host and gives the current time, progress and
// levels. It never moves on to the next song by itself, and it keeps no
// state across songs: the play queue disposes it and makes a new one for
// every song change and seek.
//
// Threads: every member may be called from any thread (the main thread, the
// download worker handing over a stream); the read loop and the queue's
// completion run on their own threads. At most one read loop runs per
// player: starting an input first cancels the old loop's waits and joins it.
// Dispose() stops and joins the loop and silences the queue at once; no
// queue callback reaches the player after it. Locks, outermost first:
// control (starting and ending inputs), the transport lock (queue, parser and
// input pointers, play state), the buffer lock (AudioBufferInfo, counters of
// buffers in use). The control lock stays held while the loop is joined and
// while the player waits for the queue's thread (CloseQueue, the flush), so
// neither the read loop nor the queue's callbacks ever take it; they take
// only the transport and buffer locks, which are never held across those
// waits. No lock is ever held while waiting for the main thread.
//
// Lifetime: the input stream belongs to whoever handed it over (the play
// queue disposes it after the player); a local file the player opened itself
// is closed when the player moves on or goes.
//
// The members the play queue drives (starting inputs, transport, state,
// input, Dispose) and those the now-playing tick reads (time, progress,
// levels, played out) are virtual so that tests of the queue and of the tick
// can stand a fake player in its place; nothing else derives from it.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "Melodeck/Playback/AudioBufferInfo.h"
#include "Melodeck/Playback/OutputQueue.h"
#include "Melodeck/Playback/PlayerHost.h"
#include "Platform/AudioToolbox/AudioFileStream.h"
#include "Platform/Foundation/Stream.h"

namespace Melodeck {

class StreamingPlayer {
 public:
  // Packets the bit-rate estimate needs (more than this many).
  static constexpr int MinBitRatePackets = 50;
  static constexpr std::uint32_t BufferSize = 131072;
  static constexpr int BufferCount = 4;
  // Bytes the read loop asks of the input at a time.
  static constexpr std::size_t ReadSize = 8192;

  // Values of State().
  static constexpr int Stopped = 0;
  static constexpr int Paused = 1;
  static constexpr int Playing = 2;

  explicit StreamingPlayer(std::shared_ptr<PlayerHost> host);
  virtual ~StreamingPlayer();  // Dispose()
  StreamingPlayer(const StreamingPlayer&) = delete;
  StreamingPlayer& operator=(const StreamingPlayer&) = delete;

  // Makes `song` the current song and plays it: from its offline copy or
  // complete cache file when that file is there, else by asking the download
  // queue for it (its download hands the stream over with PlayStream). The
  // keep-offline flag is the download queue's business; the player ignores it.
  virtual void PlaySong(const std::shared_ptr<Song>& song, bool keepOffline);

  // Plays `stream` from its current position, which is `startOffset` bytes
  // into the song (a seek). `song` names it in log lines.
  virtual void PlayStream(std::shared_ptr<Foundation::Stream> stream, const std::shared_ptr<Song>& song,
                          std::int64_t startOffset);

  // Restarts the current input at `fraction` (0..1) of its length, within the
  // bytes already downloaded when it is a cache stream (SeekOffset). While
  // the length is not known it changes nothing (logged).
  void SeekInStream(double fraction);

  // A pause stays a pause: buffers filled meanwhile do not restart playback.
  virtual void Pause();
  // Plays on from a pause. False when the output queue could not be started
  // again (it threw): the player then stays as it was, logs why, and tells
  // the host nothing, so the screens keep showing it paused.
  virtual bool Resume();

  // 0 stopped, 1 paused, 2 playing.
  virtual int State() const noexcept { return state_.load(); }
  // Sets the state alone (the play queue stops a song whose download failed);
  // the queue is not touched.
  virtual void SetState(int state);

  // Seconds into the song: the queue's time plus where the input started
  // (SeekTimeOffset alone until the queue exists).
  virtual double CurrentTime() const;
  // Where the input started, in seconds: from the bit rate, or while that is
  // unknown the start's share of the stream's length times Duration.
  double SeekTimeOffset() const;
  // Bits per second: the parser's, else an estimate from the packets parsed;
  // 0 while unknown.
  double BitRate() const;
  // The current song's length in whole seconds.
  double Duration() const;
  // CurrentTime / Duration, 0 for a song shorter than a second.
  virtual float Progress() const;
  // The queue's level meter, one record per channel; empty without a queue.
  virtual std::vector<AudioToolbox::AudioQueueLevelMeterState> GetLevels() const;
  // A channel's average power; 0 without a queue or meter.
  float GetLevel(int channel) const;
  // The queue's volume (1 without a queue; setting it without one does nothing).
  float Volume() const;
  void SetVolume(float volume);
  // The parser's offset of the first audio packet; -1 while unknown.
  std::int64_t DataOffset() const;

  // Stops the read loop, silences and disposes the queue and closes the
  // parser. Idempotent. The input stream stays open for its owner.
  virtual void Dispose();
  // Ends the player the way a song ends: the read loop stops reading, the
  // part-filled buffer is queued too, and every queued sample is heard before
  // the queue goes; then Dispose(). Blocks for as long as that audio lasts
  // (up to the four buffers' length); other control calls wait for it, and a
  // Pause or Resume meanwhile leaves the tail playing. A player that is not
  // playing (paused, stopped) has nothing to play out and is disposed at once.
  void FlushAndDispose();

  // What the read loop reads; null before the first input.
  virtual std::shared_ptr<Foundation::Stream> InputStream() const;

  // The read loop's bookkeeping, for diagnostics and tests.
  int BuffersInUse() const;
  bool EndOfInput() const;
  // The whole input has been read and played: the read loop reached its end
  // (not stopped), every buffer came back from the queue and the queue has
  // played all their frames.
  virtual bool PlayedOut() const;
  bool IsStarted() const;
  std::int64_t ParsedBytes() const noexcept { return parsedBytes_.load(); }
  int PacketsParsed() const noexcept { return packetsParsed_.load(); }
  std::int64_t StartOffset() const noexcept { return startOffset_.load(); }
  double StreamLength() const noexcept { return streamLength_.load(); }
  double SampleRate() const noexcept { return sampleRate_.load(); }
  double PacketDuration() const noexcept { return packetDuration_.load(); }

 private:
  // Starting and ending inputs; called with controlMutex_ held.
  // Requests the read loop's stop and joins it.
  void StopReadLoop();
  // Takes the queue out under the transport lock, then, with only the
  // control lock held, stops it at once (waiting for its thread), frees its
  // buffers and disposes it; hand-backs of the old queue are not counted as
  // played. Leaves no buffers; the next input makes a new queue.
  void CloseQueue();
  void Dispose(const std::unique_lock<std::mutex>& control);
  // Queues the part-filled buffer and waits until the queue has played it
  // all; the read loop has stopped.
  void PlayOutQueue();
  void ResetParser();
  void ReleaseOwnedInput();
  void StartReadLoop(std::shared_ptr<Foundation::Stream> input, std::optional<std::filesystem::path> localFile);

  // The read loop's thread.
  void RunReadLoop(std::stop_token stop, std::shared_ptr<Foundation::Stream> input,
                   std::optional<std::filesystem::path> localFile);
  void ReadLoop(Foundation::Stream& input);
  void ParseBytes(std::span<const std::byte> bytes, bool discontinuity);
  void OnPropertyFound(AudioToolbox::AudioFileStreamPropertyID property);
  void OnPacketsDecoded(std::span<const std::byte> data,
                        std::span<const AudioToolbox::AudioStreamPacketDescription> packets);
  void EnqueueCurrentBuffer();
  // Waits until the current buffer is free and returns it; null when the
  // loop is stopping or there are no buffers.
  AudioBufferInfo* WaitForFreeBuffer();
  void EnsureStarted();
  // Sets EndOfInput; reports the end of the stream when every buffer is
  // back already and `reportFinish` (the loop was not stopped).
  void MarkEndOfInput(bool reportFinish);

  // The queue's thread.
  void OnOutputCompleted(std::uint64_t generation, OutputQueue::BufferId buffer);
  void OnStreamFinished();

  // The getters' work; the caller holds the transport lock (mutex_).
  double CurrentTime(const std::unique_lock<std::mutex>& held) const;
  double BitRate(const std::unique_lock<std::mutex>& held) const;
  double SeekTimeOffset(const std::unique_lock<std::mutex>& held) const;

  const std::shared_ptr<PlayerHost> host_;

  std::mutex controlMutex_;
  std::jthread readLoop_;  // guarded by controlMutex_
  bool disposed_ = false;  // guarded by controlMutex_

  mutable std::mutex mutex_;  // the transport lock
  std::unique_ptr<OutputQueue> queue_;
  std::unique_ptr<AudioToolbox::AudioFileStream> parser_;
  std::shared_ptr<Foundation::Stream> input_;
  bool ownsInput_ = false;  // input_ is a local file this player opened
  bool isStarted_ = false;
  bool playingOut_ = false;  // FlushAndDispose owns the queue's transport
  std::atomic<int> state_{Stopped};  // changed under mutex_, read anywhere

  mutable std::mutex buffersMutex_;
  std::condition_variable_any bufferFreed_;
  std::vector<AudioBufferInfo> buffers_;
  std::size_t currentBuffer_ = 0;
  int buffersInUse_ = 0;
  bool endOfInput_ = false;
  bool finishReported_ = false;
  // Completions of an older queue are ignored.
  std::uint64_t queueGeneration_ = 0;

  // Written by the read loop, read anywhere.
  std::atomic<std::int64_t> parsedBytes_{0};
  std::atomic<int> packetsParsed_{0};
  std::atomic<std::int64_t> startOffset_{0};
  std::atomic<double> streamLength_{0};
  std::atomic<double> sampleRate_{0};
  std::atomic<double> packetDuration_{0};

  // The running loop's stop token, for waits inside the parser's callbacks.
  // Read loop thread only.
  std::stop_token loopStop_;
};

}  // namespace Melodeck
