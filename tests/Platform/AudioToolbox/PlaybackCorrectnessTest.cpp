// A tone played the way the player plays it (8192-byte reads into the parser,
// packets copied into 128 KiB queue buffers, four of them in turn) must reach
// the WAV sink sample for sample as libmpg123 decodes the same file alone.

#include <gtest/gtest.h>


#include "Platform/AudioToolbox/AudioFileStream.h"
#include "Platform/AudioToolbox/OutputAudioQueue.h"
#include "Platform/AudioToolbox/WavFileSink.h"
#include "tests/Platform/AudioToolbox/QueueTestHarness.h"
#include "tests/support/Pcm.h"
#include "tests/support/QueueBufferRing.h"
#include "tests/support/TempAppRoot.h"
#include "tests/support/Eventually.h"

namespace AudioToolbox {
namespace {

TEST(PlaybackCorrectness, TenSecondToneReachesTheWavSinkAsTheDecoderAloneMakesIt) {
  MelodeckTest::TempAppRoot root;
  const auto mp3 = MelodeckTest::EncodeToneMp3({.Seconds = 10.0, .Frequency = 523.25, .Amplitude = 0.7f});
  const auto wavPath = root.Path() / "played.wav";

  Foundation::ManualClock clock;
  AudioOutput output;
  output.UseSink(std::make_unique<WavFileSink>(wavPath, clock));

  std::unique_ptr<MelodeckTest::QueueBufferRing> ring;
  AudioFileStream parser;
  parser.SetPropertyFoundHandler([&](AudioFileStreamPropertyID property) {
    if (property != AudioFileStreamProperty::ReadyToProducePackets) return;
    ring = std::make_unique<MelodeckTest::QueueBufferRing>(parser.DataFormat(), output);
    ring->Queue().SetMagicCookie(parser.MagicCookie());
    ring->Queue().Start();
  });
  std::uint64_t parsedBytes = 0;
  std::size_t packets = 0;
  parser.SetPacketsDecodedHandler([&](std::span<const std::byte> data,
                                      std::span<const AudioStreamPacketDescription> descriptions) {
    for (const auto& d : descriptions) {
      ring->Add(data.subspan(std::size_t(d.StartOffset), d.DataByteSize));
      parsedBytes += d.DataByteSize;
      ++packets;
    }
    if (parsedBytes == parser.AudioDataByteCount()) ring->EnqueueCurrent();  // the last, partial buffer
  });

  // The read loop, on its own thread as in the player; the clock runs free
  // meanwhile so the queue keeps handing buffers back.
  std::thread reader([&] {
    for (std::size_t at = 0; at < mp3.size(); at += 8192) {
      parser.ParseBytes(std::span(mp3).subspan(at, std::min<std::size_t>(8192, mp3.size() - at)));
    }
  });
  std::atomic<bool> readerDone{false};
  std::thread driver([&] {
    MelodeckTest::BackOff backOff;
    while (!readerDone.load()) {
      clock.Advance(100ms);
      backOff.Pause();
    }
  });
  reader.join();
  readerDone = true;
  driver.join();
  ASSERT_TRUE(ring);
  const std::uint64_t frames = packets * parser.DataFormat().FramesPerPacket;
  clock.Advance(20s);
  ASSERT_TRUE(Eventually([&] { return ring->Queue().CurrentTime().SampleTime >= double(frames); }));
  ring.reset();
  output.UseSink(nullptr);

  const std::vector<float> played = MelodeckTest::ReadFloatWav(wavPath);
  const std::vector<float> reference = MelodeckTest::DecodeMp3WholeFile(mp3);
  ASSERT_EQ(played.size(), frames * 2);
  // Both decoders start cold on the same first audio frame, so the start
  // delay is the same on both sides; allow for a shift of up to one frame
  // of it all the same and then demand every sample.
  std::size_t shift = 0;
  for (; shift <= 1152 * 2; shift += 2) {
    if (reference.size() >= shift + played.size() &&
        std::equal(played.begin(), played.end(), reference.begin() + std::ptrdiff_t(shift))) {
      break;
    }
  }
  EXPECT_LE(shift, 1152u * 2) << "the played samples differ from the decoder's own";
  EXPECT_LE(reference.size() - played.size(), 1152u * 2);
  EXPECT_GT(*std::max_element(played.begin(), played.end()), 0.5f);
}

}  // namespace
}  // namespace AudioToolbox
