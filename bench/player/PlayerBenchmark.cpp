// bench player: the streaming player on a fully cached 128 kbit/s song.
//  - first_buffer_ms: from PlayStream to the first buffer handed to the
//    output queue (median of several starts);
//  - cpu_per_audio_minute: process CPU time to play one minute of audio into
//    the unpaced null sink (read loop, parser, queue decoding, sink), against
//    libmpg123 alone decoding the same file to the same format in the same
//    run (best of fifteen rounds each, the three taking turns);
//  - queue_cpu_per_audio_minute: the platform output queue and sink alone,
//    fed the same packets in the same four buffers without the player, so
//    the player's own share shows as the ratio cpu_over_queue.

#include <mpg123.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>
#include <cstring>

#include "Melodeck/Records/Song.h"
#include "Melodeck/Playback/CachedAudioStream.h"
#include "Melodeck/Playback/PlatformOutputQueue.h"
#include "Melodeck/Playback/StreamingPlayer.h"
#include "Platform/AudioToolbox/AudioFileStream.h"
#include "Platform/AudioToolbox/AudioOutput.h"
#include "Platform/AudioToolbox/NullAudioSink.h"
#include "Platform/AudioToolbox/OutputAudioQueue.h"
#include "bench/ToneSong.h"

namespace {

using namespace Melodeck;
using Clock = std::chrono::steady_clock;

constexpr int kStarts = 15;
// The three take turns this many times and the best of each counts: a
// one-minute song takes a few tens of milliseconds, so on a shared machine
// a single busy moment can spoil several rounds in a row.
constexpr int kRounds = 15;
constexpr double kSeconds = 60.0;
// How often the measuring thread looks whether playing has ended: rarely,
// so that its own wake-ups do not count as the player's CPU time.
constexpr auto kEndPoll = std::chrono::milliseconds(10);

double ProcessCpuSeconds() { return MelodeckBench::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }

// Forwards to the platform queue and notes when the first buffer arrives.
class TimedQueue final : public OutputQueue {
 public:
  TimedQueue(std::unique_ptr<OutputQueue> inner, std::atomic<Clock::rep>* firstEnqueue)
      : inner_(std::move(inner)), firstEnqueue_(firstEnqueue) {}

  std::span<std::byte> AllocateBuffer(BufferId id, std::uint32_t capacity) override {
    return inner_->AllocateBuffer(id, capacity);
  }
  void FreeBuffer(BufferId id) override { inner_->FreeBuffer(id); }
  void EnqueueBuffer(BufferId id, std::uint32_t byteSize,
                     std::span<const AudioToolbox::AudioStreamPacketDescription> packets) override {
    Clock::rep none = 0;
    firstEnqueue_->compare_exchange_strong(none, Clock::now().time_since_epoch().count());
    inner_->EnqueueBuffer(id, byteSize, packets);
  }
  void Start() override { inner_->Start(); }
  void Pause() override { inner_->Pause(); }
  void Stop(bool immediate) override { inner_->Stop(immediate); }
  void Flush() override { inner_->Flush(); }
  void WaitUntilStopped() override { inner_->WaitUntilStopped(); }
  void Dispose() override { inner_->Dispose(); }
  double CurrentSampleTime() const override { return inner_->CurrentSampleTime(); }
  double SampleRate() const override { return inner_->SampleRate(); }
  bool PlayedEverythingHandedBack() const override { return inner_->PlayedEverythingHandedBack(); }
  void SetMeteringEnabled(bool enabled) override { inner_->SetMeteringEnabled(enabled); }
  std::vector<AudioToolbox::AudioQueueLevelMeterState> CurrentLevelMeter() const override {
    return inner_->CurrentLevelMeter();
  }
  void SetVolume(float volume) override { inner_->SetVolume(volume); }
  float Volume() const override { return inner_->Volume(); }
  void SetMagicCookie(std::span<const std::byte> cookie) override { inner_->SetMagicCookie(cookie); }
  void SetPacketTableInfo(const AudioToolbox::AudioFilePacketTableInfo& table) override {
    inner_->SetPacketTableInfo(table);
  }

 private:
  std::unique_ptr<OutputQueue> inner_;
  std::atomic<Clock::rep>* firstEnqueue_;
};

class BenchHost final : public PlayerHost {
 public:
  explicit BenchHost(AudioToolbox::AudioOutput& output) : output_(output) {}

  std::shared_ptr<Song> CurrentSong() const override {
    std::lock_guard lock(mutex_);
    return song_;
  }
  void SetCurrentSong(const std::shared_ptr<Song>& song) override {
    std::lock_guard lock(mutex_);
    song_ = song;
  }
  std::filesystem::path OfflineFile(const Song&) const override { return {}; }
  std::filesystem::path CacheFile(const Song&) const override { return {}; }
  void PlayNow(const std::shared_ptr<Song>&) override {}
  void PostPlayState(bool) override {}
  std::unique_ptr<OutputQueue> MakeQueue(const AudioToolbox::AudioStreamBasicDescription& format,
                                         OutputQueue::Completion completion) override {
    return std::make_unique<TimedQueue>(std::make_unique<PlatformOutputQueue>(format, std::move(completion), output_),
                                        &FirstEnqueue);
  }

  std::atomic<Clock::rep> FirstEnqueue{0};

 private:
  AudioToolbox::AudioOutput& output_;
  mutable std::mutex mutex_;
  std::shared_ptr<Song> song_;
};

std::shared_ptr<CachedAudioStream> CachedSong(const std::filesystem::path& file) {
  auto stream = std::make_shared<CachedAudioStream>(file, "bench song");
  stream->MarkComplete();
  return stream;
}

double FirstBufferMs(const std::filesystem::path& file, AudioToolbox::AudioOutput& output) {
  std::vector<double> times;
  for (int i = 0; i < kStarts; ++i) {
    auto host = std::make_shared<BenchHost>(output);
    StreamingPlayer player(host);
    auto stream = CachedSong(file);
    const auto start = Clock::now();
    player.PlayStream(stream, nullptr, 0);
    while (host->FirstEnqueue.load() == 0) std::this_thread::yield();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::duration(host->FirstEnqueue.load()) -
                                                              start.time_since_epoch())
                        .count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

double PlayerCpuSeconds(const std::filesystem::path& file, AudioToolbox::AudioOutput& output, double frames) {
  auto host = std::make_shared<BenchHost>(output);
  StreamingPlayer player(host);
  auto stream = CachedSong(file);
  const double start = ProcessCpuSeconds();
  player.PlayStream(stream, nullptr, 0);
  while (!(player.EndOfInput() && player.BuffersInUse() == 0 &&
           player.CurrentTime() * player.SampleRate() + 0.5 >= frames)) {
    std::this_thread::sleep_for(kEndPoll);
  }
  return ProcessCpuSeconds() - start;
}

// The platform queue fed the song's packets directly, four buffers of the
// player's size in turn, until the sink has played every frame.
double QueueCpuSeconds(const std::vector<std::byte>& mp3, AudioToolbox::AudioOutput& output, double frames) {
  using namespace AudioToolbox;
  std::vector<std::vector<std::byte>> packets;
  AudioFileStream parser;
  parser.SetPacketsDecodedHandler([&](std::span<const std::byte> data, std::span<const AudioStreamPacketDescription> found) {
    for (const auto& packet : found) {
      const auto bytes = data.subspan(std::size_t(packet.StartOffset), packet.DataByteSize);
      packets.emplace_back(bytes.begin(), bytes.end());
    }
  });
  parser.ParseBytes(mp3);

  // The feeder waits for a returned buffer as the player's parser does: on
  // a condition the output callback signals, not by polling.
  std::mutex mutex;
  std::condition_variable returnedChanged;
  int returned = 0;
  const auto returnedCount = [&] {
    std::lock_guard lock(mutex);
    return returned;
  };
  const double start = ProcessCpuSeconds();
  OutputAudioQueue queue(
      parser.DataFormat(),
      [&](OutputAudioQueue&, AudioQueueBuffer*) {
        std::lock_guard lock(mutex);
        ++returned;
        returnedChanged.notify_all();
      },
      output);
  std::vector<AudioQueueBuffer*> buffers;
  for (int i = 0; i < StreamingPlayer::BufferCount; ++i) buffers.push_back(queue.AllocateBuffer(StreamingPlayer::BufferSize));
  queue.SetMeteringEnabled(true);  // as the player has it, for the level meter
  queue.Start();
  int sent = 0;
  std::vector<AudioStreamPacketDescription> descriptions;
  for (std::size_t next = 0; next < packets.size();) {
    {
      std::unique_lock lock(mutex);
      returnedChanged.wait(lock, [&] { return sent - returned < StreamingPlayer::BufferCount; });
    }
    AudioQueueBuffer* buffer = buffers[std::size_t(sent % StreamingPlayer::BufferCount)];
    descriptions.clear();
    std::uint32_t filled = 0;
    for (; next < packets.size() && filled + packets[next].size() <= buffer->AudioDataBytesCapacity; ++next) {
      std::memcpy(buffer->AudioData + filled, packets[next].data(), packets[next].size());
      descriptions.push_back({filled, 0, std::uint32_t(packets[next].size())});
      filled += std::uint32_t(packets[next].size());
    }
    buffer->AudioDataByteSize = filled;
    queue.EnqueueBuffer(buffer, descriptions);
    ++sent;
  }
  while (returnedCount() < sent || queue.CurrentTime().SampleTime + 0.5 < frames) std::this_thread::sleep_for(kEndPoll);
  queue.Dispose();
  return ProcessCpuSeconds() - start;
}

// libmpg123 alone: the whole file fed at once, decoded to 32-bit float
// stereo at 44.1 kHz, as the output queue decodes it. Returns the frames.
double DecodeAlone(const std::vector<std::byte>& mp3) {
  int error = 0;
  mpg123_handle* handle = mpg123_new(nullptr, &error);
  if (!handle) throw std::runtime_error("mpg123_new failed");
  mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  mpg123_format_none(handle);
  mpg123_format(handle, AudioToolbox::AudioOutput::SampleRate, MPG123_STEREO, MPG123_ENC_FLOAT_32);
  mpg123_open_feed(handle);
  mpg123_feed(handle, reinterpret_cast<const unsigned char*>(mp3.data()), mp3.size());
  std::vector<unsigned char> out(1 << 16);
  std::size_t bytes = 0;
  std::size_t total = 0;
  for (;;) {
    const int status = mpg123_read(handle, out.data(), out.size(), &bytes);
    total += bytes;
    if (status == MPG123_NEW_FORMAT || status == MPG123_OK) continue;
    break;
  }
  mpg123_delete(handle);
  return static_cast<double>(total) / (2 * sizeof(float));
}

}  // namespace

int main() {
  try {
    const auto folder = std::filesystem::temp_directory_path() / ("melodeck-bench-player-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "song.mp3";
    const auto mp3 = MelodeckBench::WriteToneSong(file, kSeconds);

    AudioToolbox::AudioOutput output;
    output.UseSink(std::make_unique<AudioToolbox::NullAudioSink>(AudioToolbox::NullAudioSink::Unpaced{}));

    const double firstBuffer = FirstBufferMs(file, output);

    double frames = 0;
    double decodeCpu = 1e30;
    double queueCpu = 1e30;
    double playerCpu = 1e30;
    for (int round = 0; round < kRounds; ++round) {
      const double start = ProcessCpuSeconds();
      frames = DecodeAlone(mp3);
      decodeCpu = std::min(decodeCpu, ProcessCpuSeconds() - start);
      queueCpu = std::min(queueCpu, QueueCpuSeconds(mp3, output, frames));
      playerCpu = std::min(playerCpu, PlayerCpuSeconds(file, output, frames));
    }
    const double minutes = frames / AudioToolbox::AudioOutput::SampleRate / 60.0;
    std::printf("bench player first_buffer_ms %.3f ms\n", firstBuffer);
    std::printf("bench player cpu_per_audio_minute %.2f ms\n", playerCpu / minutes * 1000);
    std::printf("bench player queue_cpu_per_audio_minute %.2f ms\n", queueCpu / minutes * 1000);
    std::printf("bench player mpg123_cpu_per_audio_minute %.2f ms\n", decodeCpu / minutes * 1000);
    std::printf("ratio player cpu_per_audio_minute %.3f\n", playerCpu / decodeCpu);
    std::printf("ratio player cpu_over_queue %.3f\n", playerCpu / queueCpu);
    std::filesystem::remove_all(folder);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench player: %s\n", error.what());
    return 1;
  }
  return 0;
}
