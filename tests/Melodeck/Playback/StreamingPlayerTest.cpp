/*
 * Tests the StreamingPlayer read loop against a fake host whose queues record every buffer
 * enqueued. Buffers come back only when a test completes them by hand. Each test plays an encoded
 * tone from a file or from a CachedAudioStream it fills itself, waits with Eventually for the loop
 * on its own thread, and compares what was enqueued with the packets parsed straight from the MP3.
 * The fixture makes one host and player; tests that loop over cases make both anew so each case
 * starts fresh.
 */
#include "Melodeck/Playback/StreamingPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>

#include "Melodeck/Playback/CachedAudioStream.h"
#include "Platform/Foundation/FileStream.h"
#include "tests/Melodeck/Playback/FakePlayerHost.h"
#include "tests/support/Eventually.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Mp3Packets.h"
#include "tests/support/TempAppRoot.h"
#include "tests/support/ToneMp3.h"

namespace Melodeck {
namespace {

using MelodeckTest::EncodeToneMp3;
using MelodeckTest::EnqueuedBuffer;
using MelodeckTest::Eventually;
using MelodeckTest::ToneSpec;
using Packets = std::vector<std::vector<std::byte>>;

// A tone long enough for six buffers: 320 kbit/s frames of about 1045 bytes,
// 125 to a buffer.
const ToneSpec kSixBuffers{.Seconds = 20.0, .BitRateKbps = 320};

// The packets the queue was given, in enqueue order.
Packets PacketsOf(const std::vector<EnqueuedBuffer>& enqueued) {
  // Cuts each packet out of its buffer by StartOffset and DataByteSize, so the list can be
  // compared with ParseMp3Packets however the player grouped packets into buffers.
  Packets packets;
  for (const EnqueuedBuffer& buffer : enqueued) {
    for (const auto& packet : buffer.Packets) {
      const auto start = buffer.Bytes.begin() + packet.StartOffset;
      packets.emplace_back(start, start + packet.DataByteSize);
    }
  }
  return packets;
}

// Packets over all buffers, set against PacketsParsed in WaitUntilAllBuffersAreOut.
std::size_t PacketCount(const std::vector<EnqueuedBuffer>& enqueued) {
  return std::accumulate(enqueued.begin(), enqueued.end(), std::size_t{0},
                         [](std::size_t sum, const EnqueuedBuffer& buffer) { return sum + buffer.Packets.size(); });
}

// Bytes over all buffers; parsed bytes above this show a packet read but not yet placed in a
// buffer.
std::size_t ByteCount(const std::vector<EnqueuedBuffer>& enqueued) {
  return std::accumulate(enqueued.begin(), enqueued.end(), std::size_t{0},
                         [](std::size_t sum, const EnqueuedBuffer& buffer) { return sum + buffer.Bytes.size(); });
}

class StreamingPlayerTest : public ::testing::Test {
 protected:
  // OpenAppend adds to whatever is already at the path, so each name must be new for the file to
  // hold only these bytes.
  std::filesystem::path WriteFile(const std::string& name, const std::vector<std::byte>& bytes) {
    const auto path = root_.Path() / name;
    auto file = Foundation::FileStream::OpenAppend(path);
    file.Write(bytes);
    return path;
  }

  std::shared_ptr<Foundation::Stream> OpenMp3(const std::vector<std::byte>& mp3) {
    // The counter gives every opened MP3 its own file, so cases within one test never append to an
    // earlier case's file.
    const auto path = WriteFile("song-" + std::to_string(++files_) + ".mp3", mp3);
    return std::make_shared<Foundation::FileStream>(Foundation::FileStream::OpenRead(path));
  }

  // The queue the player made, once it has made one.
  std::shared_ptr<MelodeckTest::FakeQueueRecord> Queue() {
    // The player makes its queue on the loop's thread only once it knows the format, so the test
    // polls; EXPECT is used because ASSERT cannot return from a function that returns a value.
    EXPECT_TRUE(Eventually([&] { return host_->LastQueue() != nullptr; }));
    return host_->LastQueue();
  }

  // Waits until the read loop is blocked for a free buffer with all four
  // with the queue: it has counted the next packet but not stored it.
  void WaitUntilAllBuffersAreOut() {
    auto queue = Queue();
    // Four buffers out, every parsed packet already enqueued and more bytes parsed than enqueued:
    // the loop has read the next packet and holds it for a free slot, rather than still reading.
    ASSERT_TRUE(Eventually([&] {
      const auto enqueued = queue->Enqueued();
      return queue->Outstanding() == 4 &&
             player_->PacketsParsed() == static_cast<int>(PacketCount(enqueued)) &&
             player_->ParsedBytes() > static_cast<std::int64_t>(ByteCount(enqueued));
    }));
  }

  MelodeckTest::TempAppRoot root_;
  // Members are initialised in declaration order: root_ before host_, which uses its path, and
  // host_ before player_, which takes it.
  std::shared_ptr<MelodeckTest::FakePlayerHost> host_ = std::make_shared<MelodeckTest::FakePlayerHost>(root_.Path());
  std::shared_ptr<Song> song_ = MelodeckTest::MakeSong("song-1");
  std::unique_ptr<StreamingPlayer> player_ = std::make_unique<StreamingPlayer>(host_);
  int files_ = 0;
};

TEST_F(StreamingPlayerTest, SongShorterThanOneBufferPlaysThrough) {
  // A tone without an Info frame gives the player no byte count up front; both kinds must play
  // through the same way.
  for (const bool knownByteCount : {true, false}) {
    SCOPED_TRACE(knownByteCount ? "with the byte count" : "without the byte count");
    host_ = std::make_shared<MelodeckTest::FakePlayerHost>(root_.Path());
    player_ = std::make_unique<StreamingPlayer>(host_);
    MelodeckTest::LogCapture log;
    const auto mp3 = EncodeToneMp3({.Seconds = 1.0, .InfoFrame = knownByteCount});
    player_->PlayStream(OpenMp3(mp3), song_, 0);
    auto queue = Queue();
    ASSERT_TRUE(Eventually([&] { return player_->EndOfInput() && queue->EnqueuedCount() > 0; }));
    // A one-second tone fits one buffer, so the loop sends it part-filled at end of input, with
    // all its packets, and the queue is already running.
    EXPECT_EQ(queue->EnqueuedCount(), 1u);
    EXPECT_EQ(PacketsOf(queue->Enqueued()), MelodeckTest::ParseMp3Packets(mp3).Packets);
    EXPECT_TRUE(queue->IsRunning());
    EXPECT_EQ(player_->BuffersInUse(), 1);

    // Completing that one buffer frees it, after which no buffer is in use and the finish has been
    // logged.
    ASSERT_TRUE(queue->CompleteOldest());
    EXPECT_EQ(player_->BuffersInUse(), 0);
    EXPECT_TRUE(log.Contains("stream finished"));
    player_->Dispose();
  }
}

TEST_F(StreamingPlayerTest, FifthBufferWaitsForACompletionAndSlotsWrap) {
  const auto mp3 = EncodeToneMp3(kSixBuffers);
  player_->PlayStream(OpenMp3(mp3), song_, 0);
  WaitUntilAllBuffersAreOut();
  auto queue = Queue();
  EXPECT_EQ(queue->EnqueuedCount(), 4u) << "a fifth buffer must wait for a completion";
  EXPECT_EQ(player_->BuffersInUse(), 4);

  // Completes buffers one at a time, oldest first, until end of input with none outstanding, so
  // the test controls exactly when a slot frees.
  while (!(player_->EndOfInput() && queue->Outstanding() == 0)) {
    const std::size_t before = queue->EnqueuedCount();
    ASSERT_TRUE(queue->CompleteOldest());
    // Each completion lets exactly one more buffer through until the end.
    ASSERT_TRUE(Eventually([&] { return queue->EnqueuedCount() == before + 1 || player_->EndOfInput(); }));
  }
  const auto enqueued = queue->Enqueued();
  ASSERT_GE(enqueued.size(), 6u);
  // Slot ids run 0, 1, 2, 3, 0, …: the fifth enqueue reuses slot 0, the sixth slot 1.
  for (std::size_t i = 0; i < enqueued.size(); ++i) EXPECT_EQ(enqueued[i].Id, static_cast<int>(i % 4));
  EXPECT_EQ(PacketsOf(enqueued), MelodeckTest::ParseMp3Packets(mp3).Packets) << "no packet lost or doubled";
  // Every buffer but the last is full to within 1100 bytes, just over one 320 kbit/s frame, so a
  // buffer is sent only when the next packet no longer fits.
  for (std::size_t i = 0; i + 1 < enqueued.size(); ++i) {
    EXPECT_GT(enqueued[i].Bytes.size(), StreamingPlayer::BufferSize - 1100) << "full buffers before the last";
  }
}

TEST_F(StreamingPlayerTest, PauseDuringASlowDownloadStaysPaused) {
  const auto mp3 = EncodeToneMp3(kSixBuffers);
  auto stream = std::make_shared<CachedAudioStream>(host_->CacheFile(*song_), song_->ToString());
  const std::span<const std::byte> bytes(mp3);
  // Only 200,000 bytes at first, so the loop enqueues at least one buffer and then blocks in a
  // read.
  stream->Push(bytes.first(200'000));
  player_->PlayStream(stream, song_, 0);
  auto queue = Queue();
  ASSERT_TRUE(Eventually([&] { return queue->EnqueuedCount() >= 1 && stream->WaitingReaders() == 1; }));
  EXPECT_TRUE(queue->IsRunning());

  player_->Pause();
  EXPECT_FALSE(queue->IsRunning());
  // subspan(200'000, 300'000) is 300,000 bytes from offset 200,000: enough for more buffers, which
  // arrive while paused and must not start the queue again.
  stream->Push(bytes.subspan(200'000, 300'000));
  ASSERT_TRUE(Eventually([&] { return queue->EnqueuedCount() >= 3; }));
  EXPECT_FALSE(queue->IsRunning()) << "filled buffers must not restart a paused player";
  EXPECT_EQ(queue->StartCount(), 1);
  EXPECT_EQ(player_->State(), StreamingPlayer::Paused);

  EXPECT_TRUE(player_->Resume());
  EXPECT_TRUE(queue->IsRunning());
  EXPECT_EQ(player_->State(), StreamingPlayer::Playing);
  // The host hears each change of play state in order: playing, paused, playing again.
  EXPECT_EQ(host_->PlayStates(), (std::vector<bool>{true, false, true}));
  player_->Dispose();
}

TEST_F(StreamingPlayerTest, AResumeTheOutputRefusesLeavesThePlayerPaused) {
  player_->PlayStream(OpenMp3(EncodeToneMp3({.Seconds = 1.0})), song_, 0);
  auto queue = Queue();
  ASSERT_TRUE(Eventually([&] { return player_->EndOfInput() && queue->EnqueuedCount() > 0; }));
  player_->Pause();
  // With the queue's start failing, Resume returns false and the player stays Paused; the host is
  // told nothing new.
  queue->SetStartFails(true);
  MelodeckTest::LogCapture log;
  EXPECT_FALSE(player_->Resume());
  EXPECT_EQ(player_->State(), StreamingPlayer::Paused);
  EXPECT_FALSE(queue->IsRunning());
  EXPECT_EQ(host_->PlayStates(), (std::vector<bool>{true, false})) << "the screens were told it plays";
  EXPECT_TRUE(log.Contains("the output did not resume"));

  // Once the start works again, the same Resume goes through and is reported.
  queue->SetStartFails(false);
  EXPECT_TRUE(player_->Resume());
  EXPECT_TRUE(queue->IsRunning());
  EXPECT_EQ(player_->State(), StreamingPlayer::Playing);
  EXPECT_EQ(host_->PlayStates(), (std::vector<bool>{true, false, true}));
  player_->Dispose();
}

// What a service may send instead of a song: the player says so, makes no
// output, and counts as played out, so the now-playing tick moves on.
TEST_F(StreamingPlayerTest, InputThatIsNotMp3EndsAtOnceWithAnError) {
  // The page is repeated to more than three reads' worth, so the player searches several reads of
  // non-MP3 before giving up.
  std::string page;
  while (page.size() < 3 * StreamingPlayer::ReadSize) page += "<html><body>503 Service Unavailable</body></html>\n";
  std::vector<std::byte> noise(50'000);
  // A fixed seed gives the same random bytes on every run.
  std::mt19937 random(33);
  for (auto& byte : noise) byte = static_cast<std::byte>(random());
  struct Case {
    const char* name;
    std::vector<std::byte> bytes;
  };
  const Case cases[] = {
      {"an HTML error page", std::vector<std::byte>(reinterpret_cast<const std::byte*>(page.data()),
                                                    reinterpret_cast<const std::byte*>(page.data() + page.size()))},
      {"random bytes", noise},
      {"an empty file", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_ = std::make_shared<MelodeckTest::FakePlayerHost>(root_.Path());
    player_ = std::make_unique<StreamingPlayer>(host_);
    MelodeckTest::LogCapture log;
    player_->PlayStream(OpenMp3(c.bytes), song_, 0);
    // PlayedOut must come without any audio; a player waiting for MP3 that never comes would stall
    // the now-playing tick.
    ASSERT_TRUE(Eventually([&] { return player_->PlayedOut(); })) << "the player hangs on it";
    EXPECT_TRUE(player_->EndOfInput());
    EXPECT_EQ(host_->LastQueue(), nullptr) << "an output was made for it";
    EXPECT_EQ(player_->BuffersInUse(), 0);
    EXPECT_TRUE(log.Contains("the input held no MP3 audio"));
    player_->Dispose();
  }
}

TEST_F(StreamingPlayerTest, SeekToHalfOfA128kFileStartsAt125Seconds) {
  // 4,000,000 bytes with 128 kbit/s frames from the middle on: only the part
  // after the seek point is read.
  const auto path = root_.Path() / "long.mp3";
  {
    auto file = Foundation::FileStream::OpenAppend(path);
    // The file is 4,000,000 bytes long with the tone written from byte 2,000,000 on; a 3 s tone at
    // 128 kbit/s is about 48,000 bytes, far short of the end.
    file.SetLength(4'000'000);
    file.Seek(2'000'000, Foundation::SeekOrigin::Begin);
    file.Write(EncodeToneMp3({.Seconds = 3.0, .BitRateKbps = 128, .InfoFrame = false}));
  }
  auto stream = std::make_shared<Foundation::FileStream>(Foundation::FileStream::OpenRead(path));
  stream->Seek(2'000'000, Foundation::SeekOrigin::Begin);
  // The stream is already at the seek point and the same offset is passed, so the time is derived
  // from it: 2,000,000 bytes × 8 / 128,000 bit/s = 125 s.
  player_->PlayStream(stream, song_, 2'000'000);
  auto queue = Queue();
  ASSERT_TRUE(Eventually([&] { return player_->EndOfInput(); }));
  EXPECT_EQ(player_->StreamLength(), 4'000'000);
  EXPECT_NEAR(player_->BitRate(), 128'000, 500);
  EXPECT_NEAR(player_->CurrentTime(), 125.0, 0.5);
  // 2 × 44,100 samples is two seconds of queue time at 44.1 kHz, added to the 125 s start: 127 s.
  queue->SetSampleTime(2 * 44100.0);
  EXPECT_NEAR(player_->CurrentTime(), 127.0, 0.5);
}

TEST_F(StreamingPlayerTest, AStreamRestartedAtASeekIsThereBeforeItsFirstBuffer) {
  // Half of a 4000-byte stream of a 60 s song, nothing of it read yet.
  auto stream = std::make_shared<CachedAudioStream>(host_->CacheFile(*song_), song_->ToString());
  // Total 4000 bytes with the start at 2000 is half; the current song's duration is set on the
  // host, so the time, half of 60 s, is 30 s before any audio is read.
  stream->SetTotalLength(4000);
  host_->SetCurrentSong(song_);
  player_->PlayStream(stream, song_, 2000);
  EXPECT_DOUBLE_EQ(player_->CurrentTime(), 30.0);
  EXPECT_FLOAT_EQ(player_->Progress(), 0.5f);
}

TEST_F(StreamingPlayerTest, TimesAndLevelsBeforeAndAfterTheFormat) {
  // Before any stream: no time, no progress, no bit rate, no data offset found (-1) and full
  // volume.
  EXPECT_EQ(player_->CurrentTime(), 0);
  EXPECT_EQ(player_->Progress(), 0);
  EXPECT_EQ(player_->BitRate(), 0);
  EXPECT_EQ(player_->DataOffset(), -1);
  EXPECT_EQ(player_->Volume(), 1.0f);

  auto stream = std::make_shared<CachedAudioStream>(host_->CacheFile(*song_), song_->ToString());
  player_->PlayStream(stream, song_, 0);
  // The empty stream blocks the loop in a read before the format is known.
  ASSERT_TRUE(Eventually([&] { return stream->WaitingReaders() == 1; }));
  EXPECT_TRUE(player_->GetLevels().empty()) << "no levels before the format is known";
  EXPECT_EQ(player_->GetLevel(0), 0);

  stream->Push(EncodeToneMp3({.Seconds = 1.0}));
  stream->MarkComplete();
  auto queue = Queue();
  ASSERT_TRUE(Eventually([&] { return player_->EndOfInput(); }));
  ASSERT_EQ(player_->GetLevels().size(), 2u);
  // Two channels of levels from the queue; an index past them gives 0.
  EXPECT_EQ(player_->GetLevel(1), 0.25f);
  EXPECT_EQ(player_->GetLevel(2), 0);
  EXPECT_GE(player_->DataOffset(), 0);
  player_->SetVolume(0.5f);
  EXPECT_EQ(player_->Volume(), 0.5f);

  // At 5 s of queue time, 20,000 ms gives 0.25 and 10,500 ms gives 0.5, which holds only if the
  // duration is cut to whole seconds (10 s); 999 ms and 0 ms both give 0.
  queue->SetSampleTime(5 * 44100.0);
  struct {
    std::int32_t durationMs;
    float progress;
  } const rows[] = {{999, 0.0f}, {0, 0.0f}, {10'500, 0.5f}, {20'000, 0.25f}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.durationMs);
    host_->SetCurrentSong(MelodeckTest::MakeSong("timed", row.durationMs));
    EXPECT_FLOAT_EQ(player_->Progress(), row.progress);
  }
  player_->Dispose();
}

TEST_F(StreamingPlayerTest, DisposeWhileTheLoopIsBlockedEndsItPromptly) {
  // The loop can block in two places: a read on a stream that has no more bytes yet, or a wait for
  // one of the four buffers to come back.
  for (const bool inStreamRead : {true, false}) {
    SCOPED_TRACE(inStreamRead ? "blocked in a stream read" : "blocked waiting for a buffer");
    host_ = std::make_shared<MelodeckTest::FakePlayerHost>(root_.Path());
    player_ = std::make_unique<StreamingPlayer>(host_);
    auto stream = std::make_shared<CachedAudioStream>(root_.Path() / (inStreamRead ? "a.mp3" : "b.mp3"), "s");
    if (inStreamRead) {
      stream->Push(EncodeToneMp3({.Seconds = 0.2}));
      player_->PlayStream(stream, song_, 0);
      // 0.2 s of tone and no MarkComplete: the loop reads it all and waits for more.
      ASSERT_TRUE(Eventually([&] { return stream->WaitingReaders() == 1; }));
    } else {
      stream->Push(EncodeToneMp3(kSixBuffers));
      stream->MarkComplete();
      player_->PlayStream(stream, song_, 0);
      WaitUntilAllBuffersAreOut();
    }
    player_->Dispose();  // returns only once the loop has ended
    // After Dispose the loop has left its read: end of input is set and no reader waits on the
    // stream.
    EXPECT_TRUE(player_->EndOfInput());
    EXPECT_EQ(stream->WaitingReaders(), 0);
    // Only the buffer case is sure to have a queue; it must be disposed with no buffer left
    // outstanding.
    if (auto queue = host_->LastQueue(); !inStreamRead) {
      EXPECT_TRUE(queue->IsDisposed());
      EXPECT_EQ(queue->Outstanding(), 0u);
    }
    EXPECT_NO_THROW(stream->Push(std::vector<std::byte>(10))) << "the stream stays with its owner";
    // A start takes the input and clears the end of input before its loop
    // runs, so a disposed player that started anything shows it at once.
    auto fresh = std::make_shared<CachedAudioStream>(root_.Path() / "fresh.mp3", "s");
    player_->PlayStream(fresh, song_, 0);
    EXPECT_NE(player_->InputStream(), fresh) << "a disposed player starts nothing";
    EXPECT_TRUE(player_->EndOfInput()) << "a disposed player starts nothing";
    EXPECT_EQ(fresh->WaitingReaders(), 0);
  }
}

TEST_F(StreamingPlayerTest, NewInputCancelsTheOldLoopAndLosesNothing) {
  const auto mp3 = EncodeToneMp3({.Seconds = 1.0});
  auto stream = std::make_shared<CachedAudioStream>(host_->CacheFile(*song_), song_->ToString());
  // Only the first 5000 bytes, so the first loop blocks mid-song.
  stream->Push(std::span(mp3).first(5000));
  player_->PlayStream(stream, song_, 0);
  ASSERT_TRUE(Eventually([&] { return stream->WaitingReaders() == 1; }));
  // The download hands the same stream over again (a restart).
  player_->PlayStream(stream, song_, 0);
  // One waiting reader again: the old loop is gone and only the new one, started from 0, waits.
  ASSERT_TRUE(Eventually([&] { return stream->WaitingReaders() == 1; }));
  stream->Push(std::span(mp3).subspan(5000));
  stream->MarkComplete();
  auto queue = Queue();
  ASSERT_TRUE(Eventually([&] { return player_->EndOfInput() && queue->EnqueuedCount() == 1; }));
  // Exactly one buffer with every packet once: the cancelled loop enqueued nothing that the new
  // one repeats.
  EXPECT_EQ(PacketsOf(queue->Enqueued()), MelodeckTest::ParseMp3Packets(mp3).Packets);
  player_->Dispose();
}

TEST_F(StreamingPlayerTest, SeekInStreamRestartsWithinTheDownloadedPart) {
  auto stream = std::make_shared<CachedAudioStream>(host_->CacheFile(*song_), song_->ToString());
  stream->Push(EncodeToneMp3(kSixBuffers));
  // The six-buffer tone is about 800,000 bytes, 20 s at 320 kbit/s, so half of the 4,000,000-byte
  // total lies far past what has been downloaded.
  stream->SetTotalLength(4'000'000);
  player_->PlayStream(stream, song_, 0);
  WaitUntilAllBuffersAreOut();
  player_->SeekInStream(0.5);
  EXPECT_EQ(player_->StartOffset(), stream->DownloadedLength()) << "clamped to what is downloaded";
  // The first queue is disposed, and the restarted loop waits at the end of the downloaded bytes
  // without having made a queue yet.
  ASSERT_TRUE(Eventually([&] { return host_->Queues().size() == 1 && stream->WaitingReaders() == 1; }));
  EXPECT_TRUE(host_->Queues()[0]->IsDisposed());

  // A seek to the start restarts from byte 0, where there is audio, so a second queue is made.
  player_->SeekInStream(0.0);
  EXPECT_EQ(player_->StartOffset(), 0);
  ASSERT_TRUE(Eventually([&] { return host_->Queues().size() == 2; }));
  player_->Dispose();
}

// A local file is not clamped by a download: the seek lands at its share of
// the whole file, and the restarted loop reads the rest of it.
TEST_F(StreamingPlayerTest, SeekInStreamOnALocalFileStartsAtItsShareOfTheFile) {
  // IsCached together with a cache file makes PlaySong read the file itself rather than ask for a
  // download.
  song_->IsCached = true;
  const auto mp3 = EncodeToneMp3({.Seconds = 1.0});
  Foundation::FileStream::OpenAppend(host_->CacheFile(*song_)).Write(mp3);
  player_->PlaySong(song_, false);
  ASSERT_TRUE(Eventually([&] { return player_->EndOfInput(); }));

  player_->SeekInStream(0.5);
  // The offset is the file size times the fraction, cut to a whole byte: 16,001 bytes would give
  // 8,000.
  const auto half = static_cast<std::int64_t>(static_cast<double>(mp3.size()) * 0.5);
  EXPECT_EQ(player_->StartOffset(), half);
  ASSERT_TRUE(Eventually([&] {
    return host_->Queues().size() == 2 && player_->EndOfInput() && host_->Queues()[1]->EnqueuedCount() > 0;
  }));
  EXPECT_TRUE(host_->Queues()[0]->IsDisposed());
  // A tone is one packet size throughout: the second half of the file is the
  // last half of its packets (give or take the one the seek cut).
  const auto whole = MelodeckTest::ParseMp3Packets(mp3).Packets;
  const auto rest = PacketsOf(host_->Queues()[1]->Enqueued());
  ASSERT_FALSE(rest.empty());
  // Half the packets give or take: at most one more, for the packet the seek cut into, and at most
  // two fewer.
  EXPECT_LE(rest.size(), whole.size() / 2 + 1);
  EXPECT_GE(rest.size() + 2, whole.size() / 2);
  EXPECT_TRUE(std::equal(rest.rbegin(), rest.rend(), whole.rbegin())) << "the file's last packets, in order";
  player_->Dispose();
}

// Which file PlaySong is expected to read, or whether it has to ask for a download.
enum class Source { Offline, Cache, Download };

// A flag counts only with its file present, and a file counts only with its flag set
// ("NothingLocal" has both files but neither flag); the offline copy comes before the cache.
TEST_F(StreamingPlayerTest, PlaySongTakesALocalFileOnlyWhenItIsThere) {
  struct Row {
    const char* name;
    bool isDownloaded, offlineFile, isCached, cacheFile;
    Source expected;
  } const rows[] = {
      {"OfflineCopy", true, true, false, false, Source::Offline},
      {"OfflineCopyBeforeCache", true, true, true, true, Source::Offline},
      {"OfflineCopyMissing", true, false, false, false, Source::Download},
      {"OfflineCopyMissingCacheThere", true, false, true, true, Source::Cache},
      {"CacheFile", false, false, true, true, Source::Cache},
      {"CacheFileMissing", false, false, true, false, Source::Download},
      {"NothingLocal", false, true, false, true, Source::Download},
  };
  const auto offlineMp3 = EncodeToneMp3({.Seconds = 1.0});
  const auto cacheMp3 = EncodeToneMp3({.Seconds = 0.5});
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    host_ = std::make_shared<MelodeckTest::FakePlayerHost>(root_.Path() / std::to_string(++n));
    player_ = std::make_unique<StreamingPlayer>(host_);
    auto song = MelodeckTest::MakeSong("song-" + std::to_string(n));
    song->IsDownloaded = row.isDownloaded;
    song->IsCached = row.isCached;
    if (row.offlineFile) Foundation::FileStream::OpenAppend(host_->OfflineFile(*song)).Write(offlineMp3);
    if (row.cacheFile) Foundation::FileStream::OpenAppend(host_->CacheFile(*song)).Write(cacheMp3);

    player_->PlaySong(song, false);
    EXPECT_EQ(host_->CurrentSong(), song);
    // PlaySong reports playing at once, even when it has to wait for a download.
    EXPECT_EQ(host_->PlayStates(), std::vector<bool>{true});
    EXPECT_EQ(player_->State(), StreamingPlayer::Playing);
    if (row.expected == Source::Download) {
      // With no local file the host is asked to play the song now, and the player opens no stream
      // of its own.
      EXPECT_EQ(host_->PlayNowRequests(), std::vector{song});
      continue;
    }
    EXPECT_TRUE(host_->PlayNowRequests().empty());
    auto queue = Queue();
    ASSERT_TRUE(Eventually([&] { return player_->EndOfInput(); }));
    // The two tones differ in length, so the packets show which file was read.
    const auto& expected = row.expected == Source::Offline ? offlineMp3 : cacheMp3;
    EXPECT_EQ(PacketsOf(queue->Enqueued()), MelodeckTest::ParseMp3Packets(expected).Packets);
  }
}

TEST_F(StreamingPlayerTest, PlaySongAgainClosesTheLocalFileFirst) {
  song_->IsCached = true;
  Foundation::FileStream::OpenAppend(host_->CacheFile(*song_)).Write(EncodeToneMp3({.Seconds = 0.5}));
  player_->PlaySong(song_, false);
  ASSERT_TRUE(Eventually([&] { return player_->EndOfInput() && player_->InputStream() != nullptr; }));
  auto first = player_->InputStream();
  // A 0.5 s tone has been read to its end, but the file stays open while it is the input.
  EXPECT_TRUE(first->CanRead());

  auto other = MelodeckTest::MakeSong("song-2");
  player_->PlaySong(other, false);
  // A second PlaySong closes the first song's file and clears the input before asking for the new
  // song's download.
  EXPECT_FALSE(first->CanRead()) << "the local file is closed";
  EXPECT_EQ(player_->InputStream(), nullptr);
  EXPECT_EQ(host_->PlayNowRequests(), std::vector{other});
}

}  // namespace
}  // namespace Melodeck
