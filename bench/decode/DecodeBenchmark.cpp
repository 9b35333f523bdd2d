// bench/run decode: a 5-minute 128 kbit/s MP3 parsed by AudioFileStream and
// decoded by OutputAudioQueue into the unpaced null sink, against libmpg123
// decoding the same file alone in the same run. Figures are CPU seconds (all
// threads of the process) per minute of audio, best of five runs each, the
// two taking turns.

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "Platform/AudioToolbox/AudioFileStream.h"
#include "Platform/AudioToolbox/AudioOutput.h"
#include "Platform/AudioToolbox/NullAudioSink.h"
#include "Platform/AudioToolbox/OutputAudioQueue.h"
#include "tests/support/QueueBufferRing.h"
#include "tests/support/ToneMp3.h"

namespace {

using namespace AudioToolbox;

constexpr double kAudioSeconds = 300;
constexpr int kRounds = 5;

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

std::uint64_t DecodeAlone(const std::vector<std::byte>& mp3) {
  mpg123_handle* handle = mpg123_new(nullptr, nullptr);
  mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
  mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  mpg123_format_none(handle);
  mpg123_format(handle, AudioOutput::SampleRate, MPG123_STEREO, MPG123_ENC_FLOAT_32);
  mpg123_open_feed(handle);
  std::vector<unsigned char> out(1 << 16);
  std::uint64_t bytes = 0;
  // Fed in the same 8192-byte blocks the player reads.
  for (std::size_t at = 0; at < mp3.size(); at += 8192) {
    std::size_t done = 0;
    int status = mpg123_decode(handle, reinterpret_cast<const unsigned char*>(mp3.data()) + at,
                               std::min<std::size_t>(8192, mp3.size() - at), out.data(), out.size(), &done);
    bytes += done;
    while (status == MPG123_OK || status == MPG123_NEW_FORMAT) {
      status = mpg123_decode(handle, nullptr, 0, out.data(), out.size(), &done);
      bytes += done;
    }
  }
  mpg123_delete(handle);
  return bytes / (2 * sizeof(float));
}

// Parser and queue as the player drives them: packets copied into four
// 128 KiB buffers used in turn, the parser waiting while all are queued.
std::uint64_t PlayThroughQueue(const std::vector<std::byte>& mp3) {
  AudioOutput output;
  auto sink = std::make_unique<NullAudioSink>(NullAudioSink::Unpaced{});
  NullAudioSink* null = sink.get();
  output.UseSink(std::move(sink));

  std::unique_ptr<MelodeckTest::QueueBufferRing> ring;
  AudioFileStream parser;
  parser.SetPropertyFoundHandler([&](AudioFileStreamPropertyID property) {
    if (property != AudioFileStreamProperty::ReadyToProducePackets) return;
    ring = std::make_unique<MelodeckTest::QueueBufferRing>(parser.DataFormat(), output);
    ring->Queue().SetMeteringEnabled(true);  // as the player has it
    ring->Queue().Start();
  });
  std::uint64_t packets = 0;
  parser.SetPacketsDecodedHandler([&](std::span<const std::byte> data,
                                      std::span<const AudioStreamPacketDescription> descriptions) {
    for (const auto& d : descriptions) {
      ring->Add(data.subspan(std::size_t(d.StartOffset), d.DataByteSize));
      ++packets;
    }
  });
  for (std::size_t at = 0; at < mp3.size(); at += 8192) {
    parser.ParseBytes(std::span(mp3).subspan(at, std::min<std::size_t>(8192, mp3.size() - at)));
  }
  ring->EnqueueCurrent();
  const std::uint64_t frames = packets * parser.DataFormat().FramesPerPacket;
  ring->WaitUntilAllReturned();
  while (null->RenderedFrames() < frames) std::this_thread::yield();
  ring.reset();
  output.UseSink(nullptr);
  return frames;
}

template <typename Run>
double CpuSeconds(Run run, std::uint64_t& frames) {
  const double start = ProcessCpuSeconds();
  frames = run();
  return ProcessCpuSeconds() - start;
}

}  // namespace

int main() {
  const auto mp3 = MelodeckTest::EncodeToneMp3({.SampleRate = 44100,
                                                .Channels = 2,
                                                .Seconds = kAudioSeconds,
                                                .Frequency = 440,
                                                .Shape = MelodeckTest::Waveform::Square,
                                                .BitRateKbps = 128});
  std::uint64_t aloneFrames = 0, queueFrames = 0;
  // The two take turns, so that both see the same state of a shared, noisy
  // machine; the best of each counts.
  double alone = 1e9, ours = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    alone = std::min(alone, CpuSeconds([&] { return DecodeAlone(mp3); }, aloneFrames));
    ours = std::min(ours, CpuSeconds([&] { return PlayThroughQueue(mp3); }, queueFrames));
  }
  const double minutes = kAudioSeconds / 60;
  if (queueFrames + 1152 < aloneFrames || aloneFrames == 0) {
    std::fprintf(stderr, "bench decode: the queue played %llu frames, the decoder alone %llu\n",
                 static_cast<unsigned long long>(queueFrames), static_cast<unsigned long long>(aloneFrames));
    return 1;
  }
  std::printf("bench decode cpu_per_audio_minute %.4f s\n", ours / minutes);
  std::printf("bench decode baseline_cpu_per_audio_minute %.4f s\n", alone / minutes);
  std::printf("ratio decode cpu_per_audio_minute %.3f\n", ours / alone);
  return 0;
}
