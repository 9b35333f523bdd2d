#include "Melodeck/Playback/StreamingPlayer.h"

#include <array>
#include <cstring>
#include <exception>
#include <utility>

#include "Melodeck/Records/Song.h"
#include "Melodeck/Playback/CachedAudioStream.h"
#include "Melodeck/Playback/LocalSongFile.h"
#include "Melodeck/Playback/SeekOffset.h"
#include "Platform/Foundation/Contracts.h"
#include "Platform/Foundation/FileStream.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/ThreadName.h"

namespace Melodeck {

using AudioToolbox::AudioFileStream;
using AudioToolbox::AudioStreamPacketDescription;
using Foundation::Log;
namespace Property = AudioToolbox::AudioFileStreamProperty;

namespace {

std::string SongText(const std::shared_ptr<Song>& song) { return song ? song->ToString() : std::string("(no song)"); }

}  // namespace

StreamingPlayer::StreamingPlayer(std::shared_ptr<PlayerHost> host) : host_(std::move(host)) {
  std::lock_guard lock(mutex_);
  ResetParser();
}

StreamingPlayer::~StreamingPlayer() { Dispose(); }

// ---- Starting and ending inputs (controlMutex_ held) ----

void StreamingPlayer::StopReadLoop() {
  if (!readLoop_.joinable()) return;
  // Ends a blocked stream read (the token reaches the stream) and a wait
  // for a buffer (the condition variable watches the token).
  readLoop_.request_stop();
  readLoop_.join();
}

void StreamingPlayer::CloseQueue() {
  std::unique_ptr<OutputQueue> queue;
  {
    std::lock_guard lock(mutex_);
    queue = std::move(queue_);
    isStarted_ = false;
  }
  {
    std::lock_guard lock(buffersMutex_);
    ++queueGeneration_;  // the hand-backs below are not played buffers
  }
  if (queue) {
    try {
      queue->Stop(true);
      for (std::size_t id = 0; id < BufferCount; ++id) queue->FreeBuffer(static_cast<OutputQueue::BufferId>(id));
    } catch (const std::exception& error) {
      Log("Player: closing the output queue failed: ", error.what());
    }
    queue->Dispose();
  }
  std::lock_guard lock(buffersMutex_);
  buffers_.clear();
  currentBuffer_ = 0;
  buffersInUse_ = 0;
}

void StreamingPlayer::ResetParser() {
  if (parser_) parser_->Close();
  parser_ = std::make_unique<AudioFileStream>(AudioToolbox::AudioFileMP3Type);
  parser_->SetPropertyFoundHandler([this](AudioToolbox::AudioFileStreamPropertyID property) { OnPropertyFound(property); });
  parser_->SetPacketsDecodedHandler(
      [this](std::span<const std::byte> data, std::span<const AudioStreamPacketDescription> packets) {
        OnPacketsDecoded(data, packets);
      });
}

void StreamingPlayer::ReleaseOwnedInput() {
  if (ownsInput_ && input_) input_->Dispose();
  if (ownsInput_) input_.reset();
  ownsInput_ = false;
}

void StreamingPlayer::StartReadLoop(std::shared_ptr<Foundation::Stream> input,
                                    std::optional<std::filesystem::path> localFile) {
  {
    std::lock_guard lock(buffersMutex_);
    endOfInput_ = false;
    finishReported_ = false;
  }
  readLoop_ = std::jthread([this, input = std::move(input), localFile = std::move(localFile)](std::stop_token stop) {
    Foundation::NameThisThread("download");
    RunReadLoop(std::move(stop), input, localFile);
  });
}

// ---- Commands ----

void StreamingPlayer::PlaySong(const std::shared_ptr<Song>& song, bool /*keepOffline*/) {
  std::lock_guard control(controlMutex_);
  if (disposed_ || !song) return;
  Log("Player: play ", SongText(song));
  StopReadLoop();
  CloseQueue();
  {
    std::lock_guard lock(mutex_);
    ResetParser();
    ReleaseOwnedInput();
    host_->SetCurrentSong(song);
    host_->PostPlayState(true);
    state_ = Playing;
  }
  try {
    std::optional<std::filesystem::path> localFile =
        LocalSongFile(*song, host_->OfflineFile(*song), host_->CacheFile(*song));
    if (localFile) {
      startOffset_ = 0;
      StartReadLoop(nullptr, std::move(localFile));
    } else {
      host_->PlayNow(song);
    }
  } catch (const std::exception& error) {
    Log("Player: cannot play ", SongText(song), ": ", error.what());
  }
}

void StreamingPlayer::PlayStream(std::shared_ptr<Foundation::Stream> stream, const std::shared_ptr<Song>& song,
                                 std::int64_t startOffset) {
  std::lock_guard control(controlMutex_);
  if (disposed_ || !stream) return;
  Log("Player: stream of ", SongText(song), " from byte ", startOffset);
  startOffset_ = startOffset;
  StopReadLoop();
  CloseQueue();
  {
    std::lock_guard lock(mutex_);
    ResetParser();
    state_ = Playing;
    host_->PostPlayState(true);
    ReleaseOwnedInput();
    input_ = stream;
  }
  streamLength_ = static_cast<double>(stream->Length());
  StartReadLoop(std::move(stream), std::nullopt);
}

void StreamingPlayer::SeekInStream(double fraction) {
  std::lock_guard control(controlMutex_);
  if (disposed_) return;
  std::shared_ptr<Foundation::Stream> input = InputStream();
  if (!input) return;
  std::optional<std::int64_t> offset;
  try {
    offset = SeekOffset(*input, fraction);
  } catch (const std::exception& error) {
    Log("Player: seek failed: ", error.what());
    return;
  }
  if (!offset) {
    Log("Player: seek: the stream's length is not known yet");
    return;
  }
  StopReadLoop();
  try {
    input->Seek(*offset, Foundation::SeekOrigin::Begin);
    startOffset_ = *offset;
  } catch (const std::exception& error) {
    Log("Player: seek failed: ", error.what());
    return;
  }
  CloseQueue();
  {
    std::lock_guard lock(mutex_);
    ResetParser();
  }
  StartReadLoop(std::move(input), std::nullopt);
}

void StreamingPlayer::Pause() {
  std::lock_guard lock(mutex_);
  state_ = Paused;
  if (queue_ && !playingOut_) queue_->Pause();
  isStarted_ = false;
  host_->PostPlayState(false);
}

bool StreamingPlayer::Resume() {
  std::lock_guard lock(mutex_);
  if (queue_ && !playingOut_) {
    try {
      queue_->Start();
    } catch (const std::exception& error) {
      Log("Player: the output did not resume: ", error.what());
      return false;
    }
  }
  host_->PostPlayState(true);
  state_ = Playing;
  isStarted_ = true;
  return true;
}

void StreamingPlayer::SetState(int state) {
  std::lock_guard lock(mutex_);
  state_ = state;
}

void StreamingPlayer::Dispose() {
  std::unique_lock control(controlMutex_);
  Dispose(control);
}

void StreamingPlayer::FlushAndDispose() {
  std::unique_lock control(controlMutex_);
  if (disposed_) return;
  StopReadLoop();
  PlayOutQueue();
  Dispose(control);
}

void StreamingPlayer::PlayOutQueue() {
  OutputQueue* queue;
  {
    std::lock_guard lock(mutex_);
    if (state_ != Playing || !queue_) return;
    playingOut_ = true;
    queue = queue_.get();
  }
  // The loop has gone, so this thread owns the current buffer and may use
  // the queue unlocked, as the loop did: only the control lock's holder
  // replaces the queue.
  try {
    EnqueueCurrentBuffer();
    queue->Flush();
    queue->Stop(false);
    queue->WaitUntilStopped();
  } catch (const std::exception& error) {
    Log("Player: playing out the queue failed: ", error.what());
  }
}

void StreamingPlayer::Dispose(const std::unique_lock<std::mutex>& control) {
  Foundation::AssertHolds(control, controlMutex_);
  if (disposed_) return;
  disposed_ = true;
  StopReadLoop();
  CloseQueue();
  std::lock_guard lock(mutex_);
  if (parser_) parser_->Close();
  parser_.reset();
  ReleaseOwnedInput();
}

// ---- Getters ----

double StreamingPlayer::CurrentTime(const std::unique_lock<std::mutex>& held) const {
  Foundation::AssertHolds(held, mutex_);
  // A player restarted at a seek has no queue until its first buffer: it is
  // at the point the seek reached, not at the start.
  if (!queue_) return SeekTimeOffset(held);
  const double rate = queue_->SampleRate();
  const double played = rate > 0 ? queue_->CurrentSampleTime() / rate : 0;
  return played + SeekTimeOffset(held);
}

double StreamingPlayer::CurrentTime() const {
  std::unique_lock lock(mutex_);
  return CurrentTime(lock);
}

double StreamingPlayer::BitRate(const std::unique_lock<std::mutex>& held) const {
  Foundation::AssertHolds(held, mutex_);
  if (parser_ && parser_->BitRate() >= 1) return parser_->BitRate();
  const int packets = packetsParsed_.load();
  const double packetDuration = packetDuration_.load();
  if (packetDuration <= 0 || packets <= MinBitRatePackets) return 0;
  const std::int64_t bytesPerPacket = parsedBytes_.load() / packets;
  return static_cast<double>(bytesPerPacket) * 8 / packetDuration;
}

double StreamingPlayer::BitRate() const {
  std::unique_lock lock(mutex_);
  return BitRate(lock);
}

double StreamingPlayer::SeekTimeOffset(const std::unique_lock<std::mutex>& held) const {
  const double bitRate = BitRate(held);
  const double length = streamLength_.load();
  if (length <= 0) return 0;
  const auto start = static_cast<double>(startOffset_.load());
  if (bitRate > 0) return start / (bitRate * 0.125);
  // Before the bit rate is known: the start's share of the whole stream.
  return start / length * Duration();
}

double StreamingPlayer::SeekTimeOffset() const {
  std::unique_lock lock(mutex_);
  return SeekTimeOffset(lock);
}

double StreamingPlayer::Duration() const {
  const std::shared_ptr<Song> song = host_->CurrentSong();
  return song ? static_cast<double>(song->DurationMs / 1000) : 0;
}

float StreamingPlayer::Progress() const {
  const auto duration = static_cast<float>(Duration());
  if (duration == 0) return 0;
  return static_cast<float>(CurrentTime()) / duration;
}

std::vector<AudioToolbox::AudioQueueLevelMeterState> StreamingPlayer::GetLevels() const {
  std::lock_guard lock(mutex_);
  if (!queue_) return {};
  return queue_->CurrentLevelMeter();
}

float StreamingPlayer::GetLevel(int channel) const {
  const auto levels = GetLevels();
  if (channel < 0 || static_cast<std::size_t>(channel) >= levels.size()) return 0;
  return levels[static_cast<std::size_t>(channel)].AveragePower;
}

float StreamingPlayer::Volume() const {
  std::lock_guard lock(mutex_);
  return queue_ ? queue_->Volume() : 1.0f;
}

void StreamingPlayer::SetVolume(float volume) {
  std::lock_guard lock(mutex_);
  if (queue_) queue_->SetVolume(volume);
}

std::int64_t StreamingPlayer::DataOffset() const {
  std::lock_guard lock(mutex_);
  return parser_ ? parser_->DataOffset() : -1;
}

std::shared_ptr<Foundation::Stream> StreamingPlayer::InputStream() const {
  std::lock_guard lock(mutex_);
  return input_;
}

int StreamingPlayer::BuffersInUse() const {
  std::lock_guard lock(buffersMutex_);
  return buffersInUse_;
}

bool StreamingPlayer::EndOfInput() const {
  std::lock_guard lock(buffersMutex_);
  return endOfInput_;
}

bool StreamingPlayer::PlayedOut() const {
  {
    std::lock_guard lock(buffersMutex_);
    if (!finishReported_) return false;
  }
  // Every buffer is back, but the queue may still be playing the last ones'
  // frames: moving on now would cut the song's end.
  std::lock_guard lock(mutex_);
  return !queue_ || queue_->PlayedEverythingHandedBack();
}

bool StreamingPlayer::IsStarted() const {
  std::lock_guard lock(mutex_);
  return isStarted_;
}

// ---- The read loop's thread ----

void StreamingPlayer::RunReadLoop(std::stop_token stop, std::shared_ptr<Foundation::Stream> input,
                                  std::optional<std::filesystem::path> localFile) {
  loopStop_ = std::move(stop);
  try {
    if (localFile) {
      Log("Player: reading local file ", localFile->string());
      input = std::make_shared<Foundation::FileStream>(Foundation::FileStream::OpenRead(*localFile));
      streamLength_ = static_cast<double>(input->Length());
      std::lock_guard lock(mutex_);
      input_ = input;
      ownsInput_ = true;
    }
    ReadLoop(*input);
    // The parser is replaced only while no loop runs (see ParseBytes).
    if (!loopStop_.stop_requested() && parser_ && !parser_->IsReadyToProducePackets()) {
      Log("Player: the input held no MP3 audio, nothing to play");
    }
  } catch (const std::exception& error) {
    Log("Player: read loop ended by an error: ", error.what());
  }
  MarkEndOfInput(!loopStop_.stop_requested());
}

void StreamingPlayer::ReadLoop(Foundation::Stream& input) {
  std::array<std::byte, ReadSize> block;
  while (!loopStop_.stop_requested()) {
    const std::size_t count = input.Read(block, loopStop_);
    if (count == 0 || loopStop_.stop_requested()) break;
    streamLength_ = static_cast<double>(input.Length());
    ParseBytes(std::span(block).first(count), false);
  }
  // The end of the song is always heard: the last, partly filled buffer
  // goes to the queue whether or not the parser knew the byte count.
  if (!loopStop_.stop_requested()) EnqueueCurrentBuffer();
}

void StreamingPlayer::ParseBytes(std::span<const std::byte> bytes, bool discontinuity) {
  // The parser is replaced only while no read loop runs, so the loop may use
  // it without the lock.
  AudioFileStream* parser = parser_.get();
  if (!parser) return;
  parser->ParseBytes(bytes, discontinuity);
  const auto format = parser->DataFormat();
  sampleRate_ = format.SampleRate;
  if (format.SampleRate > 0) packetDuration_ = format.FramesPerPacket / format.SampleRate;
}

void StreamingPlayer::OnPropertyFound(AudioToolbox::AudioFileStreamPropertyID property) {
  if (property != Property::ReadyToProducePackets) return;
  std::unique_ptr<OutputQueue> old;
  {
    std::lock_guard lock(mutex_);
    isStarted_ = false;
    old = std::move(queue_);
  }
  std::uint64_t generation;
  {
    std::lock_guard lock(buffersMutex_);
    generation = ++queueGeneration_;
  }
  if (old) old->Dispose();

  std::unique_ptr<OutputQueue> queue = host_->MakeQueue(
      parser_->DataFormat(), [this, generation](OutputQueue::BufferId id) { OnOutputCompleted(generation, id); });
  queue->SetMeteringEnabled(true);
  // The counters start afresh with the format, so the bit-rate estimate
  // never mixes packets of two inputs.
  parsedBytes_ = 0;
  packetsParsed_ = 0;
  std::vector<AudioBufferInfo> buffers(BufferCount);
  for (std::size_t id = 0; id < buffers.size(); ++id) {
    buffers[id].Buffer = queue->AllocateBuffer(static_cast<OutputQueue::BufferId>(id), BufferSize);
  }
  const std::vector<std::byte> cookie = parser_->MagicCookie();
  queue->SetMagicCookie(cookie);
  // Only a parser that began at the file's start has seen the frame that
  // declares the encoder's delay and padding: the song plays without them.
  if (const auto table = parser_->PacketTableInfo()) queue->SetPacketTableInfo(*table);
  {
    std::lock_guard lock(buffersMutex_);
    buffers_ = std::move(buffers);
    currentBuffer_ = 0;
    buffersInUse_ = 0;
  }
  std::lock_guard lock(mutex_);
  queue_ = std::move(queue);
}

void StreamingPlayer::OnPacketsDecoded(std::span<const std::byte> data,
                                       std::span<const AudioStreamPacketDescription> packets) {
  // Once the current buffer is known to be free it stays free until this
  // thread enqueues it, so the buffer lock is taken once per batch and per
  // buffer change, not once per packet.
  AudioBufferInfo* buffer = nullptr;
  for (const AudioStreamPacketDescription& packet : packets) {
    const std::uint32_t size = packet.DataByteSize;
    parsedBytes_ += size;
    if (size > BufferSize) {
      Log("Player: dropped a packet of ", size, " bytes, larger than a buffer");
      continue;
    }
    if (!buffer) buffer = WaitForFreeBuffer();
    if (!buffer) return;
    if (BufferSize - buffer->Filled < size) {
      EnqueueCurrentBuffer();
      buffer = WaitForFreeBuffer();
      if (!buffer) return;
    }
    // The current buffer is not InUse: only this thread touches it now.
    ++packetsParsed_;
    std::memcpy(buffer->Buffer.data() + buffer->Filled, data.data() + packet.StartOffset, size);
    buffer->PacketDescriptions.push_back({buffer->Filled, packet.VariableFramesInPacket, size});
    buffer->Filled += size;
  }
  const auto byteCount = parser_->AudioDataByteCount();
  if (byteCount && static_cast<std::uint64_t>(parsedBytes_.load()) == *byteCount) EnqueueCurrentBuffer();
}

void StreamingPlayer::EnqueueCurrentBuffer() {
  AudioBufferInfo* buffer;
  OutputQueue::BufferId id;
  {
    std::lock_guard lock(buffersMutex_);
    if (buffers_.empty()) return;
    buffer = &buffers_[currentBuffer_];
    if (buffer->InUse || buffer->Filled == 0) return;
    buffer->InUse = true;
    ++buffersInUse_;
    id = static_cast<OutputQueue::BufferId>(currentBuffer_);
    // The parser moves on to the next buffer and never writes into one the
    // queue owns; it waits for that one when it needs it.
    currentBuffer_ = (currentBuffer_ + 1) % buffers_.size();
  }
  // The queue is replaced only by this thread, so it may be used unlocked.
  queue_->EnqueueBuffer(id, buffer->Filled, buffer->PacketDescriptions);
  EnsureStarted();
}

AudioBufferInfo* StreamingPlayer::WaitForFreeBuffer() {
  std::unique_lock lock(buffersMutex_);
  if (buffers_.empty()) return nullptr;
  if (!bufferFreed_.wait(lock, loopStop_, [this] { return !buffers_[currentBuffer_].InUse; })) return nullptr;
  return &buffers_[currentBuffer_];
}

void StreamingPlayer::EnsureStarted() {
  // The queue starts by itself only while the state is playing, so a pause
  // stays a pause however many buffers fill meanwhile.
  std::lock_guard lock(mutex_);
  if (state_ != Playing || isStarted_ || !queue_) return;
  queue_->Start();
  isStarted_ = true;
}

void StreamingPlayer::MarkEndOfInput(bool reportFinish) {
  bool finished;
  {
    std::lock_guard lock(buffersMutex_);
    endOfInput_ = true;
    finished = reportFinish && buffersInUse_ == 0 && !finishReported_;
    finishReported_ = finishReported_ || finished;
  }
  if (finished) OnStreamFinished();
}

// ---- The queue's thread ----

void StreamingPlayer::OnOutputCompleted(std::uint64_t generation, OutputQueue::BufferId id) {
  bool finished;
  {
    std::lock_guard lock(buffersMutex_);
    if (generation != queueGeneration_ || id < 0 || static_cast<std::size_t>(id) >= buffers_.size()) return;
    AudioBufferInfo& buffer = buffers_[static_cast<std::size_t>(id)];
    if (!buffer.InUse) return;
    --buffersInUse_;
    buffer.PacketDescriptions.clear();
    buffer.Filled = 0;
    buffer.InUse = false;
    finished = buffersInUse_ == 0 && endOfInput_ && !finishReported_;
    finishReported_ = finishReported_ || finished;
  }
  bufferFreed_.notify_all();
  if (finished) OnStreamFinished();
}

void StreamingPlayer::OnStreamFinished() {
  Log("Player: stream finished");
  Log("Player: progress at the end ", Progress());
}

}  // namespace Melodeck
