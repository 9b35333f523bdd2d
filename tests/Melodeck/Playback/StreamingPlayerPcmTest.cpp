// The whole playback path: a song pushed slowly into its cache stream in
// 1000-byte blocks, read by the player, parsed, queued and decoded by the
// platform queue into a WAV sink, must come out as the same PCM as decoding
// the whole file at once, gaplessly; after a seek hand-over, as decoding the
// file from the seek point.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "Melodeck/Playback/CachedAudioStream.h"
#include "Melodeck/Playback/PlatformOutputQueue.h"
#include "Melodeck/Playback/StreamingPlayer.h"
#include "Platform/AudioToolbox/AudioOutput.h"
#include "Platform/AudioToolbox/WavFileSink.h"
#include "Platform/Foundation/ManualClock.h"
#include "tests/Melodeck/Playback/FakePlayerHost.h"
#include "tests/support/Eventually.h"
#include "tests/support/Pcm.h"
#include "tests/support/TempAppRoot.h"
#include "tests/support/ToneMp3.h"

namespace Melodeck {
namespace {

using namespace std::chrono_literals;
using MelodeckTest::Eventually;

// Six buffers' worth, so buffers wrap and the loop waits for completions.
const MelodeckTest::ToneSpec kTone{.Seconds = 20.0, .Frequency = 523.25, .BitRateKbps = 320};

// One player playing into its own WAV file, paced by a manual clock.
struct RecordedPlayer {
  RecordedPlayer(const std::filesystem::path& root, const std::filesystem::path& wav, Foundation::ManualClock& clock)
      : host(std::make_shared<MelodeckTest::FakePlayerHost>(root)) {
    output.UseSink(std::make_unique<AudioToolbox::WavFileSink>(wav, clock));
    host->SetQueueMaker([this](const AudioToolbox::AudioStreamBasicDescription& format,
                               OutputQueue::Completion completion) {
      return std::make_unique<PlatformOutputQueue>(format, std::move(completion), output);
    });
    player = std::make_unique<StreamingPlayer>(host);
  }
  ~RecordedPlayer() {
    player.reset();
    output.UseSink(nullptr);  // closes the WAV file
  }

  // Every buffer is back and the sink has played `frames` frames (a buffer
  // comes back once the output has taken its frames, a little before the
  // sink plays them). The tone's rate is the output's, so queue time is
  // output time.
  bool PlayedOut(std::size_t frames) const {
    const double played = (player->CurrentTime() - player->SeekTimeOffset()) * AudioToolbox::AudioOutput::SampleRate;
    return player->EndOfInput() && player->BuffersInUse() == 0 && played + 0.5 >= static_cast<double>(frames);
  }

  AudioToolbox::AudioOutput output;
  std::shared_ptr<MelodeckTest::FakePlayerHost> host;
  std::unique_ptr<StreamingPlayer> player;
};

class StreamingPlayerPcmTest : public ::testing::Test {
 protected:
  // Pushes `mp3[from, to)` in 1000-byte blocks, each only once the reader
  // has caught up and waits again: the slowest download there is.
  static void PushSlowly(CachedAudioStream& stream, std::span<const std::byte> mp3, std::size_t from,
                         std::size_t to, std::function<void()> startPlayer = {}) {
    for (std::size_t at = from; at < to; at += 1000) {
      stream.Push(mp3.subspan(at, std::min<std::size_t>(1000, to - at)));
      if (startPlayer && stream.DownloadedLength() > 10'000) {
        startPlayer();  // as the download worker hands the stream over
        startPlayer = nullptr;
      }
      if (!startPlayer) {
        ASSERT_TRUE(Eventually([&] { return stream.WaitingReaders() == 1; }));
      }
    }
  }

  // Moves the sinks' clock on until `done`.
  void PlayUntil(const std::function<bool()>& done) {
    ASSERT_TRUE(Eventually([&] {
      clock_.Advance(20ms);
      return done();
    }));
  }

  MelodeckTest::TempAppRoot root_;
  Foundation::ManualClock clock_;
  std::shared_ptr<Song> song_ = MelodeckTest::MakeSong("tone");
};

// A recording of nothing (a sink closed before any sound) reads as no
// samples; its empty data chunk once reached memcpy with a null pointer.
TEST(ReadFloatWav, AnEmptyDataChunkGivesNoSamples) {
  MelodeckTest::TempAppRoot root;
  const auto wav = root.Path() / "silent.wav";
  {
    AudioToolbox::WavFileSink sink(wav.string());
  }
  EXPECT_TRUE(MelodeckTest::ReadFloatWav(wav).empty());
}

// A song comes out exactly as libmpg123 decodes it gaplessly: without the
// encoder's delay and padding its information frame declares (and the
// decoder's delay), so a LAME file starts 576 + 529 frames into its direct
// decode and stops before its end; a file without that frame plays every
// frame it decodes to.
TEST_F(StreamingPlayerPcmTest, SlowDownloadPlaysExactlyTheSamplesTheFileDeclares) {
  constexpr std::size_t kLameStart = 576 + 529;
  const struct {
    const char* name;
    MelodeckTest::ToneSpec tone;
    bool declared;  // the file declares its delay and padding
  } cases[] = {
      {"CBR with an Info frame", kTone, true},
      {"VBR with a Xing frame", {.Seconds = 4.0, .Frequency = 330.0, .Vbr = true}, true},
      {"mono without an information frame", {.Channels = 1, .Seconds = 4.0, .InfoFrame = false}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto mp3 = MelodeckTest::EncodeToneMp3(c.tone);
    const auto direct = MelodeckTest::DecodeMp3Directly(mp3);
    const auto expected = c.declared ? MelodeckTest::DecodeMp3Gapless(mp3) : direct;
    const auto wav = root_.Path() / (std::string(c.name) + ".wav");
    {
      RecordedPlayer recorded(root_.Path() / c.name, wav, clock_);
      auto stream = std::make_shared<CachedAudioStream>(root_.Path() / (std::string(c.name) + ".mp3"), song_->ToString());
      std::jthread download([&] {
        PushSlowly(*stream, mp3, 0, mp3.size(), [&] { recorded.player->PlayStream(stream, song_, 0); });
        stream->MarkComplete();
      });
      PlayUntil([&] { return recorded.PlayedOut(expected.size() / 2); });
    }
    const auto played = MelodeckTest::ReadFloatWav(wav);
    ASSERT_EQ(played.size(), expected.size());
    EXPECT_TRUE(played == expected) << "the played PCM differs from the reference decode";
    if (c.declared) {
      const std::size_t start = kLameStart * AudioToolbox::AudioOutput::Channels;
      ASSERT_LT(start + played.size(), direct.size()) << "the padding at the end is left out";
      EXPECT_TRUE(std::equal(played.begin(), played.end(), direct.begin() + std::ptrdiff_t(start)))
          << "the direct decode from the encoder's and the decoder's delay on";
    }
  }
}

TEST_F(StreamingPlayerPcmTest, SeekHandOverLosesNothingAfterTheSeekPoint) {
  const auto mp3 = MelodeckTest::EncodeToneMp3(kTone);
  auto stream = std::make_shared<CachedAudioStream>(root_.Path() / "tone.mp3", song_->ToString());
  const std::size_t firstPart = 300'000;
  std::int64_t seekPoint = 0;
  const auto wav = root_.Path() / "after-seek.wav";
  {
    RecordedPlayer before(root_.Path() / "a", root_.Path() / "before-seek.wav", clock_);
    std::jthread download([&] {
      PushSlowly(*stream, mp3, 0, firstPart, [&] { before.player->PlayStream(stream, song_, 0); });
    });
    download.join();
    // The play control's seek: the old player goes (its loop joined), the
    // stream moves, a new player takes it over.
    before.player->Dispose();
    seekPoint = stream->DownloadedLength() / 2;
    stream->Seek(seekPoint, Foundation::SeekOrigin::Begin);
  }
  const auto expected = MelodeckTest::DecodeMp3Directly({mp3.begin() + seekPoint, mp3.end()});
  {
    RecordedPlayer after(root_.Path() / "b", wav, clock_);
    after.player->PlayStream(stream, song_, seekPoint);
    std::jthread download([&] {
      PushSlowly(*stream, mp3, firstPart, mp3.size());
      stream->MarkComplete();
    });
    PlayUntil([&] { return after.PlayedOut(expected.size() / 2); });
    EXPECT_EQ(after.player->StartOffset(), seekPoint);
  }
  const auto played = MelodeckTest::ReadFloatWav(wav);
  ASSERT_EQ(played.size(), expected.size());
  EXPECT_TRUE(played == expected) << "the PCM after the seek differs from decoding the file from there";
}

// A flush while the download is still going: the loop has read all there is
// and waits for more, the last buffer only part filled. Every packet the
// parser has handed over is heard, the part-filled buffer's too, before the
// queue goes. (The parser keeps the last few frames it has seen until it
// sees what follows them: those are not queued audio.)
TEST_F(StreamingPlayerPcmTest, FlushAndDisposePlaysTheQueuedTailSampleExact) {
  constexpr std::size_t kFramesPerPacket = 1152;  // MPEG-1 layer III
  const auto mp3 = MelodeckTest::EncodeToneMp3(kTone);
  // The reader takes 36 whole blocks and waits (a read wants more bytes than
  // it asks for while the download goes on): two full buffers and a part of
  // the third.
  const std::size_t readable = 36 * StreamingPlayer::ReadSize;
  const std::size_t pushed = readable + 1;
  auto expected = MelodeckTest::DecodeMp3Directly({mp3.begin(), mp3.begin() + pushed});
  const auto wav = root_.Path() / "flushed.wav";
  {
    RecordedPlayer recorded(root_.Path() / "a", wav, clock_);
    auto stream = std::make_shared<CachedAudioStream>(root_.Path() / "tone.mp3", song_->ToString());
    PushSlowly(*stream, mp3, 0, pushed, [&] { recorded.player->PlayStream(stream, song_, 0); });
    ASSERT_TRUE(Eventually([&] {
      return stream->Position() == static_cast<std::int64_t>(readable) && stream->WaitingReaders() == 1;
    }));
    const auto queuedPackets = static_cast<std::size_t>(recorded.player->PacketsParsed());
    ASSERT_GT(recorded.player->ParsedBytes(), 2 * StreamingPlayer::BufferSize);
    ASSERT_LT(recorded.player->ParsedBytes(), 3 * StreamingPlayer::BufferSize);
    expected.resize(queuedPackets * kFramesPerPacket * AudioToolbox::AudioOutput::Channels);
    // The file declares its encoder's delay: that and the decoder's are not played.
    expected.erase(expected.begin(), expected.begin() + (576 + 529) * AudioToolbox::AudioOutput::Channels);
    std::atomic<bool> flushed{false};
    std::jthread flush([&] {
      recorded.player->FlushAndDispose();
      flushed = true;
    });
    PlayUntil([&] { return flushed.load(); });
    EXPECT_EQ(stream->WaitingReaders(), 0);
  }
  const auto played = MelodeckTest::ReadFloatWav(wav);
  ASSERT_EQ(played.size(), expected.size());
  EXPECT_TRUE(played == expected) << "the flushed PCM differs from decoding the packets queued";
}

// The platform queue hands a buffer back once the output has taken its
// frames, about a second before the sink plays them: the player counts as
// played out only once they are heard, so the next song does not cut the
// end off this one.
TEST_F(StreamingPlayerPcmTest, PlayedOutWaitsUntilTheLastFramesAreHeard) {
  const auto mp3 = MelodeckTest::EncodeToneMp3({.Seconds = 3.0, .Frequency = 440.0, .BitRateKbps = 128});
  const std::size_t frames = MelodeckTest::DecodeMp3Gapless(mp3).size() / 2;
  RecordedPlayer recorded(root_.Path() / "a", root_.Path() / "played.wav", clock_);
  auto stream = std::make_shared<CachedAudioStream>(root_.Path() / "tone.mp3", song_->ToString());
  stream->Push(mp3);
  stream->MarkComplete();
  recorded.player->PlayStream(stream, song_, 0);
  PlayUntil([&] { return recorded.player->EndOfInput() && recorded.player->BuffersInUse() == 0; });
  EXPECT_FALSE(recorded.PlayedOut(frames)) << "the output's ring should still hold the song's end";
  EXPECT_FALSE(recorded.player->PlayedOut());
  PlayUntil([&] { return recorded.player->PlayedOut(); });
  EXPECT_TRUE(recorded.PlayedOut(frames));
}

}  // namespace
}  // namespace Melodeck
