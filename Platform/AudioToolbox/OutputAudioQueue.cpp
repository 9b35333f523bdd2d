/*
 * Plays client buffers of MPEG packets through an AudioOutput stream in the manner of an audio
 * queue. Clients allocate buffers, which buffers_ owns, and enqueue them into waiting_. The decode
 * thread in Run takes each entry, decodes it unlocked into the stream through Mpg123Decoder, and
 * then returns the buffer through the callback in Complete. All queue state is guarded by mutex_;
 * enqueued_, decoding_ and returning_ mark the buffers in use, which cannot be freed at once.
 * Immediate stops are counted so that each waiter knows when its own hand-back is over, and
 * Dispose joins the thread before anything is freed.
 */
#include "Platform/AudioToolbox/OutputAudioQueue.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "Platform/Foundation/Contracts.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/ThreadName.h"

namespace AudioToolbox {
namespace {

const AudioStreamBasicDescription& CheckedFormat(const AudioStreamBasicDescription& format) {
  const bool mpeg = format.FormatID == AudioFormatMPEGLayer1 || format.FormatID == AudioFormatMPEGLayer2 ||
                    format.FormatID == AudioFormatMPEGLayer3;
  if (!mpeg || !(format.SampleRate >= 8000 && format.SampleRate <= 48000) || format.ChannelsPerFrame < 1 ||
      format.ChannelsPerFrame > 2) {
    throw std::invalid_argument("OutputAudioQueue: unsupported format '" + FourCCText(format.FormatID) + "'");
  }
  return format;
}

}  // namespace

OutputAudioQueue::OutputAudioQueue(const AudioStreamBasicDescription& format, OutputCallback callback,
                                   AudioOutput& output)
    : format_(CheckedFormat(format)),
      callback_(std::move(callback)),
      output_(output),
      stream_(output.OpenStream(format.ChannelsPerFrame)),
      decoder_(std::uint32_t(format.SampleRate)),
      thread_([this] { Run(); }) {}

OutputAudioQueue::~OutputAudioQueue() { Dispose(); }

AudioQueueBuffer* OutputAudioQueue::AllocateBuffer(std::uint32_t capacity) {
  std::lock_guard lock(mutex_);
  if (disposed_ || disposing_) throw std::logic_error("OutputAudioQueue: allocating on a disposed queue");
  // The returned pointer stays valid until FreeBuffer destroys the buffer or Dispose clears
  // buffers_.
  buffers_.push_back(std::unique_ptr<AudioQueueBuffer>(new AudioQueueBuffer(capacity)));
  return buffers_.back().get();
}

void OutputAudioQueue::FreeBuffer(AudioQueueBuffer* buffer) {
  std::lock_guard lock(mutex_);
  if (disposed_) return;  // every buffer went with the queue
  // A buffer that is waiting, being decoded or inside its callback is only marked here; Complete
  // destroys it once its callback returns.
  if (enqueued_.contains(buffer) || buffer == returning_) {
    freeWhenReturned_.insert(buffer);
    return;
  }
  const auto owned = std::find_if(buffers_.begin(), buffers_.end(), [&](const auto& b) { return b.get() == buffer; });
  if (owned == buffers_.end()) throw std::invalid_argument("OutputAudioQueue: not a buffer of this queue");
  buffers_.erase(owned);
}

void OutputAudioQueue::EnqueueBuffer(AudioQueueBuffer* buffer, std::span<const AudioStreamPacketDescription> packets) {
  std::lock_guard lock(mutex_);
  if (disposed_ || disposing_) throw std::logic_error("OutputAudioQueue: enqueueing on a disposed queue");
  const bool owned = std::any_of(buffers_.begin(), buffers_.end(), [&](const auto& b) { return b.get() == buffer; });
  // A buffer marked for freeing is refused even though buffers_ still holds it.
  if (!owned || freeWhenReturned_.contains(buffer)) {
    throw std::invalid_argument("OutputAudioQueue: not a buffer of this queue");
  }
  if (enqueued_.contains(buffer)) throw std::invalid_argument("OutputAudioQueue: buffer already enqueued");
  if (buffer->AudioDataByteSize > buffer->AudioDataBytesCapacity) {
    throw std::invalid_argument("OutputAudioQueue: byte size beyond the buffer's capacity");
  }
  for (const auto& packet : packets) {
    // Computed in 64 bits. Offset 400 with 200 bytes in a 512-byte buffer ends at 600 and is
    // rejected.
    if (packet.StartOffset < 0 || std::uint64_t(packet.StartOffset) + packet.DataByteSize > buffer->AudioDataByteSize) {
      throw std::invalid_argument("OutputAudioQueue: packet outside the buffer's data");
    }
  }
  // The packet descriptions are copied into the entry, so the caller's span need not outlive the
  // call.
  waiting_.push_back({buffer, {packets.begin(), packets.end()}});
  enqueued_.insert(buffer);
  output_.SetPendingInput(*stream_, true);
  wake_.notify_all();
}

void OutputAudioQueue::Start() {
  std::lock_guard lock(mutex_);
  if (disposed_ || disposing_) throw std::logic_error("OutputAudioQueue: starting a disposed queue");
  running_ = true;
  // Starting cancels a drain-stop that is still pending.
  stopWhenDrained_ = false;
  output_.SetPlaying(*stream_, true);
  wake_.notify_all();
}

void OutputAudioQueue::Pause() {
  std::lock_guard lock(mutex_);
  // Only the output stops playing; running_ stays set and the decode thread keeps working.
  output_.SetPlaying(*stream_, false);
}

void OutputAudioQueue::Stop(bool immediate) {
  std::unique_lock lock(mutex_);
  if (disposed_ || disposing_) return;
  if (!immediate) {
    // Run waits until the stream has played out and then performs an immediate stop.
    stopWhenDrained_ = true;
    wake_.notify_all();
    return;
  }
  RequestImmediateStop(lock);
  // Waiting here would block the very thread that must do the hand-back.
  if (OnQueueThread()) return;  // the thread hands back once the callback returns
  const std::uint64_t request = stopsRequested_;
  // Waits only for its own request number, because the thread sets stopsDone_ to every request it
  // has served.
  stopped_.wait(lock, [&] { return stopsDone_ >= request || disposed_; });
}

void OutputAudioQueue::RequestImmediateStop(const std::unique_lock<std::mutex>& held) {
  Foundation::AssertHolds(held, mutex_);
  running_ = false;
  stopWhenDrained_ = false;
  ++stopsRequested_;
  output_.SetPlaying(*stream_, false);
  output_.Interrupt(*stream_);  // under our lock, so it cannot pass the thread's EndInterruption
  wake_.notify_all();
}

void OutputAudioQueue::Flush() {
  std::lock_guard lock(mutex_);
  if (disposed_ || disposing_) return;
  // An empty entry is a flush point: Run resets the decoder on reaching it, so later data starts a
  // new stream.
  waiting_.push_back({});
  wake_.notify_all();
}

void OutputAudioQueue::WaitUntilStopped() {
  std::unique_lock lock(mutex_);
  if (OnQueueThread()) throw std::logic_error("OutputAudioQueue: waiting for its stop in its own callback");
  stopped_.wait(lock, [&] { return (!running_ && stopsDone_ >= stopsRequested_) || disposed_; });
}

void OutputAudioQueue::Dispose() {
  {
    std::lock_guard lock(mutex_);
    if (disposed_ || disposing_) return;
    // Disposing from the callback would make the thread join itself.
    if (OnQueueThread()) throw std::logic_error("OutputAudioQueue: disposed from its own callback");
    disposing_ = true;
    running_ = false;
    output_.SetPlaying(*stream_, false);
    output_.Interrupt(*stream_);
    wake_.notify_all();
  }
  // The join happens unlocked, because Run needs the lock to finish its hand-back.
  thread_.join();
  output_.CloseStream(*stream_);
  std::lock_guard lock(mutex_);
  disposed_ = true;
  buffers_.clear();
  // Setting disposed_ releases any waiter in Stop or WaitUntilStopped.
  stopped_.notify_all();
}

AudioTimeStamp OutputAudioQueue::CurrentTime() const {
  const std::uint64_t played = output_.PlayedFrames(*stream_);
  // Played frames are counted at the output's rate and converted back to the stream's rate. If the
  // output ran at 48000 Hz, 96000 played frames of a 24000 Hz stream would read as 48000.
  return {double(played) * format_.SampleRate / AudioOutput::SampleRate};
}

bool OutputAudioQueue::IsRunning() const {
  std::lock_guard lock(mutex_);
  return running_;
}

std::vector<AudioQueueLevelMeterState> OutputAudioQueue::CurrentLevelMeter() const {
  // With metering off, an empty vector is returned without asking the output.
  if (!metering_.load()) return {};
  return output_.Levels(*stream_);
}

void OutputAudioQueue::SetMeteringEnabled(bool enabled) {
  metering_.store(enabled);
  output_.SetMetering(*stream_, enabled);
}

void OutputAudioQueue::SetVolume(float volume) {
  volume_.store(std::clamp(volume, 0.0f, 1.0f));
  output_.SetVolume(*stream_, volume);
}

// Each pass serves the most urgent work first: disposal, then outstanding stops, then the next
// waiting entry, then a drain-stop, and otherwise it sleeps.
void OutputAudioQueue::Run() {
  Foundation::NameThisThread("decode");
  std::unique_lock lock(mutex_);
  while (true) {
    if (disposing_) {
      HandBackOutstanding(lock);
      if (disposing_) return;
    }
    if (stopsDone_ < stopsRequested_) {
      // This hand-back serves the stops asked for until now. A stop asked
      // for while it runs (its callbacks run unlocked) gets one of its own,
      // for the buffers enqueued meanwhile.
      const std::uint64_t served = stopsRequested_;
      HandBackOutstanding(lock);
      // The reset makes the next start decode as a new stream.
      decoder_.Reset();
      // If disposal began during the callbacks, the loop returns to the disposal branch and leaves
      // this stop unmarked; disposed_ then releases its waiters.
      if (disposing_) continue;
      // EndInterruption runs under the lock, pairing with the Interrupt in RequestImmediateStop.
      output_.EndInterruption(*stream_);
      stopsDone_ = served;
      stopped_.notify_all();
      continue;
    }
    if (!waiting_.empty()) {
      // decoding_ keeps the entry visible, so a hand-back started meanwhile can return its buffer.
      decoding_ = std::move(waiting_.front());
      waiting_.pop_front();
      if (!decoding_->Buffer) {  // a flush point
        decoding_.reset();
        decoder_.Reset();
        continue;
      }
      // Decoding runs unlocked, so clients can enqueue, stop or flush while it runs.
      lock.unlock();
      const bool decoded = Decode(*decoding_);
      lock.lock();
      if (!decoded) continue;  // stopped or disposed meanwhile: handed back above
      AudioQueueBuffer* buffer = decoding_->Buffer;
      decoding_.reset();
      Complete(lock, buffer);
      continue;
    }
    // The pending-input mark is cleared only once no buffer is enqueued.
    if (enqueued_.empty()) output_.SetPendingInput(*stream_, false);
    if (stopWhenDrained_) {
      lock.unlock();
      const bool drained = output_.WaitUntilPlayedOut(*stream_);
      lock.lock();
      // The conditions are checked again after the unlocked wait, because a Start or a new enqueue
      // may have come meanwhile.
      if (drained && stopWhenDrained_ && waiting_.empty()) {
        // A stop once everything played: the same as an immediate one now.
        RequestImmediateStop(lock);
      }
      continue;
    }
    // Every enqueue, start, stop, flush and dispose notifies this wait; a wake with nothing to do
    // just loops.
    wake_.wait(lock);
  }
}

void OutputAudioQueue::SetPacketTableInfo(const AudioFilePacketTableInfo& table) {
  // The decoder resamples to the output's rate, so the frames are counted there.
  const auto atOutputRate = [this](std::int64_t frames) {
    // Negative counts become zero, and a zero stream rate scales by one. With the output at 48000
    // Hz, 1105 priming frames at 44100 Hz become 1105 × 48000 / 44100 ≈ 1202.7, rounded to 1203.
    const long double scaled = static_cast<long double>(std::max<std::int64_t>(frames, 0)) * AudioOutput::SampleRate /
                               (format_.SampleRate > 0 ? format_.SampleRate : AudioOutput::SampleRate);
    return static_cast<std::uint64_t>(scaled + 0.5L);
  };
  const std::uint64_t first = atOutputRate(table.PrimingFrames);
  playedFrom_.store(first);
  playedUntil_.store(first + atOutputRate(table.NumberValidFrames));
}

bool OutputAudioQueue::Decode(const Entry& entry) {
  // Each decoded frame goes from the library's buffer straight into the
  // output's ring: one copy, made while the frame is still in this core's
  // cache. The output wakes its sink only once half its ring is filled.
  // Frames outside the played ones are dropped here.
  const std::uint64_t from = playedFrom_.load();
  const std::uint64_t until = playedUntil_.load();
  // decodedFrames_ counts frames at the output's rate across the stream, and only the part inside
  // [from, until) is written. With from 1203 and a 1152-frame chunk starting at 1152, writing
  // begins 51 frames in, at float 102.
  const auto write = [this, from, until](std::span<const float> stereo) {
    const std::uint64_t start = decodedFrames_;
    decodedFrames_ += stereo.size() / 2;
    const std::uint64_t keepFrom = std::clamp(from, start, decodedFrames_);
    const std::uint64_t keepUntil = std::clamp(until, keepFrom, decodedFrames_);
    // A chunk wholly outside the range writes nothing, but decoding goes on.
    if (keepUntil == keepFrom) return true;
    return output_.Write(*stream_, stereo.subspan(std::size_t(keepFrom - start) * 2,
                                                  std::size_t(keepUntil - keepFrom) * 2));
  };
  const std::span<const std::byte> data(entry.Buffer->AudioData, entry.Buffer->AudioDataByteSize);
  // Without packet descriptions, the buffer's whole data is fed as one piece.
  if (entry.Packets.empty()) return decoder_.Decode(data, write);
  for (const auto& packet : entry.Packets) {
    // Each packet is fed on its own; the first refusal from the sink ends the entry.
    if (!decoder_.Decode(data.subspan(std::size_t(packet.StartOffset), packet.DataByteSize), write)) return false;
  }
  return true;
}

void OutputAudioQueue::Complete(std::unique_lock<std::mutex>& lock, AudioQueueBuffer* buffer) {
  // Out of the enqueued set before the callback, so the callback can
  // enqueue the buffer again; a FreeBuffer() meanwhile waits for its end.
  enqueued_.erase(buffer);
  // While returning_ points at the buffer, FreeBuffer only marks it.
  returning_ = buffer;
  lock.unlock();
  try {
    if (callback_) callback_(*this, buffer);
  } catch (const std::exception& error) {
    Foundation::Log("Audio: output callback failed: ", error.what());
  }
  lock.lock();
  returning_ = nullptr;
  if (freeWhenReturned_.erase(buffer)) {
    std::erase_if(buffers_, [&](const auto& b) { return b.get() == buffer; });
  }
}

void OutputAudioQueue::HandBackOutstanding(std::unique_lock<std::mutex>& lock) {
  // Only what is outstanding now: a buffer the callback enqueues again
  // meanwhile waits for the next start, or the hand-back would never end.
  std::deque<Entry> outstanding;
  // Swapping takes only the entries waiting now. Flush points among them are dropped, since
  // entries without a buffer are skipped below.
  outstanding.swap(waiting_);
  // The buffer being decoded goes back first, so buffers return in the order they were enqueued.
  if (decoding_) {
    AudioQueueBuffer* buffer = decoding_->Buffer;
    decoding_.reset();
    Complete(lock, buffer);
  }
  for (const Entry& entry : outstanding) {
    if (entry.Buffer) Complete(lock, entry.Buffer);
  }
  // The pending-input mark reflects any buffers the callbacks enqueued again.
  output_.SetPendingInput(*stream_, !enqueued_.empty());
}

}  // namespace AudioToolbox
