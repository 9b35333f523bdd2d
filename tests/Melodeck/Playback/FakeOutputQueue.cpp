/*
 * Keeps what a player does to an output queue in a shared FakeQueueRecord, and hands buffers back
 * only when the test asks. AllocateBuffer gives each id zeroed memory. EnqueueBuffer copies the
 * filled bytes and packets into the record and appends the id to a first-in, first-out list of
 * outstanding ids. CompleteOldest pops that list and calls the completion. Every method takes the
 * record's one mutex; Dispose hands back whatever is outstanding, then refuses later enqueues and
 * hand-backs.
 */
#include "tests/Melodeck/Playback/FakeOutputQueue.h"

#include <stdexcept>

namespace MelodeckTest {

// The id and the completion are copied under the lock so the call can run unlocked; a completion
// that enqueues its buffer again takes this same non-recursive mutex.
bool FakeQueueRecord::CompleteOldest() {
  Melodeck::OutputQueue::BufferId id;
  Melodeck::OutputQueue::Completion completion;
  {
    std::lock_guard lock(mutex_);
    if (outstanding_.empty() || disposed_) return false;
    id = outstanding_.front();
    outstanding_.pop_front();
    completion = completion_;
  }
  completion(id);  // outside the lock, as the real queue calls back
  return true;
}

// Hands buffers back in enqueue order until none is left, including ids that a completion enqueues
// again during the loop.
void FakeQueueRecord::HandBackAll() {
  while (CompleteOldest()) {
  }
}

void FakeQueueRecord::SetSampleTime(double frames) {
  std::lock_guard lock(mutex_);
  sampleTime_ = frames;
}

std::vector<EnqueuedBuffer> FakeQueueRecord::Enqueued() const {
  std::lock_guard lock(mutex_);
  return enqueued_;
}

std::size_t FakeQueueRecord::EnqueuedCount() const {
  std::lock_guard lock(mutex_);
  return enqueued_.size();
}

std::size_t FakeQueueRecord::Outstanding() const {
  std::lock_guard lock(mutex_);
  return outstanding_.size();
}

bool FakeQueueRecord::IsRunning() const {
  std::lock_guard lock(mutex_);
  return running_;
}

void FakeQueueRecord::SetStartFails(bool fails) {
  std::lock_guard lock(mutex_);
  startFails_ = fails;
}

int FakeQueueRecord::StartCount() const {
  std::lock_guard lock(mutex_);
  return starts_;
}

bool FakeQueueRecord::IsDisposed() const {
  std::lock_guard lock(mutex_);
  return disposed_;
}

// Grows memory_ so the id can index it (id 3 into an empty store makes four slots), then refills
// that slot with `capacity` zero bytes, also when the id was allocated before.
std::span<std::byte> FakeOutputQueue::AllocateBuffer(BufferId id, std::uint32_t capacity) {
  std::lock_guard lock(record_->mutex_);
  if (record_->memory_.size() <= static_cast<std::size_t>(id)) record_->memory_.resize(static_cast<std::size_t>(id) + 1);
  record_->memory_[static_cast<std::size_t>(id)].assign(capacity, std::byte{0});
  return record_->memory_[static_cast<std::size_t>(id)];
}

void FakeOutputQueue::FreeBuffer(BufferId) {}

// All checks run before anything is recorded: a disposed queue, an id still outstanding, an id
// never allocated (at throws) or a size beyond its capacity each throw. Only the first byteSize
// bytes are copied (1000 of a 4096-byte buffer), so later writes into the span leave the record
// unchanged.
void FakeOutputQueue::EnqueueBuffer(BufferId id, std::uint32_t byteSize,
                                    std::span<const AudioToolbox::AudioStreamPacketDescription> packets) {
  std::lock_guard lock(record_->mutex_);
  if (record_->disposed_) throw std::logic_error("enqueue on a disposed fake queue");
  for (const BufferId waiting : record_->outstanding_) {
    if (waiting == id) throw std::logic_error("buffer enqueued twice");
  }
  const auto& memory = record_->memory_.at(static_cast<std::size_t>(id));
  if (byteSize > memory.size()) throw std::logic_error("byte size beyond the buffer");
  record_->enqueued_.push_back({id, {memory.begin(), memory.begin() + byteSize}, {packets.begin(), packets.end()}});
  record_->outstanding_.push_back(id);
}

// A failing start throws before running_ or the count change, so StartCount counts only starts
// that worked.
void FakeOutputQueue::Start() {
  std::lock_guard lock(record_->mutex_);
  if (record_->startFails_) throw std::runtime_error("the fake output will not start");
  record_->running_ = true;
  ++record_->starts_;
}

void FakeOutputQueue::Pause() {
  std::lock_guard lock(record_->mutex_);
  record_->running_ = false;
}

// The lock is released first because HandBackAll takes it again for each buffer; Stop(false)
// leaves buffers outstanding.
void FakeOutputQueue::Stop(bool immediate) {
  {
    std::lock_guard lock(record_->mutex_);
    record_->running_ = false;
  }
  if (immediate) record_->HandBackAll();
}

// Buffers are handed back before disposed_ is set, because CompleteOldest refuses once it is. A
// second call returns at once, and the destructor's call makes the record read as disposed after
// the queue is gone.
void FakeOutputQueue::Dispose() {
  {
    std::lock_guard lock(record_->mutex_);
    if (record_->disposed_) return;
    record_->running_ = false;
  }
  record_->HandBackAll();
  std::lock_guard lock(record_->mutex_);
  record_->disposed_ = true;
  record_->completion_ = nullptr;  // no callback after Dispose
}

double FakeOutputQueue::CurrentSampleTime() const {
  std::lock_guard lock(record_->mutex_);
  return record_->sampleTime_;
}

void FakeOutputQueue::SetMeteringEnabled(bool enabled) {
  std::lock_guard lock(record_->mutex_);
  record_->metering_ = enabled;
}

// With metering on, this returns one entry per channel of the record's format, each with the same
// fixed levels.
std::vector<AudioToolbox::AudioQueueLevelMeterState> FakeOutputQueue::CurrentLevelMeter() const {
  std::lock_guard lock(record_->mutex_);
  if (!record_->metering_) return {};
  return std::vector<AudioToolbox::AudioQueueLevelMeterState>(record_->Format.ChannelsPerFrame, {0.25f, 0.5f});
}

void FakeOutputQueue::SetVolume(float volume) {
  std::lock_guard lock(record_->mutex_);
  record_->volume_ = volume;
}

float FakeOutputQueue::Volume() const {
  std::lock_guard lock(record_->mutex_);
  return record_->volume_;
}

}  // namespace MelodeckTest
