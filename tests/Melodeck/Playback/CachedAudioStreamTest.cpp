/*
 * Tests a stream that a download worker fills with Push while a player reads from it, backed by a
 * file that may already hold bytes from an earlier attempt. Every byte follows PatternAt by its
 * file offset, so a read is checked just from where it began. A table of cases pins down when Read
 * returns at once and when it blocks until a push, MarkComplete or Dispose. The other tests cover
 * logging per wait, disposal, cancelling through a stop token, retried downloads that reset the
 * total, the Completed callback, seeking, and the stream members that refuse use.
 */
#include "Melodeck/Playback/CachedAudioStream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "tests/support/Eventually.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempAppRoot.h"

namespace Melodeck {
namespace {

using Foundation::NotSupportedException;
using Foundation::ObjectDisposedException;
using MelodeckTest::Eventually;

// The byte at file offset i, so any lost, doubled or misplaced byte shows.
std::byte PatternAt(std::int64_t offset) { return std::byte(static_cast<unsigned char>((offset * 7 + 3) % 251)); }

// The from argument is an absolute file offset, so blocks built back to back join into one
// unbroken pattern.
std::vector<std::byte> Pattern(std::int64_t from, std::int64_t count) {
  std::vector<std::byte> bytes(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) bytes[static_cast<std::size_t>(i)] = PatternAt(from + i);
  return bytes;
}

// Compares each byte with the pattern byte at its own offset; an empty span matches.
bool MatchesPattern(std::span<const std::byte> bytes, std::int64_t from) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != PatternAt(from + static_cast<std::int64_t>(i))) return false;
  }
  return true;
}

class CachedAudioStreamTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return root_.Path() / "song-1.mp3"; }

  // Writes the first `count` pattern bytes straight into the cache file, as a
  // partial download of an earlier attempt would have left them.
  void LeavePartialFile(std::int64_t count) {
    // OpenAppend adds to whatever is already in the file; ReadWaitRule removes the file first, so
    // each row starts with exactly count bytes.
    auto file = Foundation::FileStream::OpenAppend(File());
    file.Write(Pattern(0, count));
  }

  // Pushes the next `count` pattern bytes in 1000-byte blocks, as the
  // download worker does.
  static void PushPattern(CachedAudioStream& stream, std::int64_t count) {
    // Starting at Written(), which counts both the bytes found in the file and the bytes pushed
    // since, lets calls follow one another without overlap: after a 50000-byte partial file, a
    // 1000-byte push carries offsets 50000 to 50999.
    std::int64_t offset = stream.Written();
    const std::int64_t end = offset + count;
    while (offset < end) {
      // The last block is shorter when count is not a multiple of 1000: 2500 goes out as 1000,
      // 1000 and 500.
      const std::int64_t block = std::min<std::int64_t>(1000, end - offset);
      stream.Push(Pattern(offset, block));
      offset += block;
    }
  }

  MelodeckTest::TempAppRoot root_;
};

// What happens to the waiting reader in a row of the table.
enum class Wake { NoWait, PushBlock, MarkComplete, Dispose };

// One row of the read-wait table: the stream is rebuilt from the file, the pushes and the
// completion state, then one Read of count bytes at position is checked.
struct ReadCase {
  const char* name;
  std::int64_t cachedBefore;  // bytes in the file before the stream is made
  std::int64_t pushed;        // bytes pushed before the read
  std::int64_t position;      // where the reader stands
  bool completeBefore;        // MarkComplete before the read
  std::size_t count;          // bytes asked for
  Wake wake;                  // NoWait: the read returns without waiting
  std::size_t expected;       // bytes the read returns
  std::optional<std::size_t> next;  // what a further read returns, when checked
};

// An incomplete stream answers at once only when more than count bytes lie past the position, so
// 8193 is served but exactly 8192 waits. The first row has 20000 - 12000 = 8000 bytes past the
// position and waits until a further 1000 makes 9000. Once the stream is complete, a read returns
// what remains: 15000 bytes read from 12000 give 3000, then 0. Bytes already in the file count
// like pushed ones.
const ReadCase kReadCases[] = {
    {"ReadNeedsMoreThanItsCount", 0, 20000, 12000, false, 8192, Wake::PushBlock, 8192, std::nullopt},
    {"ExactlyItsCountStillWaits", 0, 8192, 0, false, 8192, Wake::PushBlock, 8192, std::nullopt},
    {"MoreThanItsCountReadsAtOnce", 0, 8193, 0, false, 8192, Wake::NoWait, 8192, std::nullopt},
    {"CompleteGivesTheRestThenZero", 0, 15000, 12000, true, 8192, Wake::NoWait, 3000, 0},
    {"CompleteAtTheEndGivesZero", 0, 100, 100, true, 8192, Wake::NoWait, 0, std::nullopt},
    {"CompletionWakesWithTheRest", 0, 5000, 0, false, 8192, Wake::MarkComplete, 5000, 0},
    {"DisposeWakesWithZero", 0, 5000, 0, false, 8192, Wake::Dispose, 0, 0},
    {"PartialFileIsAppendedTo", 50000, 1000, 49000, false, 1000, Wake::NoWait, 1000, std::nullopt},
    {"PartialFileAloneFeedsTheReader", 50000, 0, 0, false, 8192, Wake::NoWait, 8192, std::nullopt},
};

TEST_F(CachedAudioStreamTest, ReadWaitRule) {
  for (const ReadCase& row : kReadCases) {
    SCOPED_TRACE(row.name);
    // The previous row's file would otherwise add bytes to this one's count.
    std::filesystem::remove(File());
    if (row.cachedBefore > 0) LeavePartialFile(row.cachedBefore);
    CachedAudioStream stream(File(), "Artist - Title");
    // The constructor counts the bytes already in the file as written.
    EXPECT_EQ(stream.Written(), row.cachedBefore);
    PushPattern(stream, row.pushed);
    if (row.completeBefore) stream.MarkComplete();
    stream.Seek(row.position, Foundation::SeekOrigin::Begin);

    std::vector<std::byte> buffer(row.count);
    std::atomic<bool> done{false};
    std::size_t got = 0;
    // The read runs on its own thread because a waiting read blocks; got and buffer are looked at
    // only after done is set and the thread is joined.
    std::jthread reader([&] {
      got = stream.Read(buffer);
      done = true;
    });
    if (row.wake != Wake::NoWait) {
      // A count of one waiting reader shows the read is blocked, not merely unstarted, so the
      // event that follows really ends a wait.
      ASSERT_TRUE(Eventually([&] { return stream.WaitingReaders() == 1; }));
      EXPECT_FALSE(done.load());
      if (row.wake == Wake::PushBlock) PushPattern(stream, 1000);
      if (row.wake == Wake::MarkComplete) stream.MarkComplete();
      if (row.wake == Wake::Dispose) stream.Dispose();
    }
    EXPECT_TRUE(Eventually([&] { return done.load(); }));
    reader.join();
    EXPECT_EQ(stream.WaitingReaders(), 0);
    ASSERT_EQ(got, row.expected);
    // The bytes must come from the reader's position, not from the start of the file or from the
    // newest push.
    EXPECT_TRUE(MatchesPattern(std::span(buffer).first(got), row.position));
    if (row.next) {
      EXPECT_EQ(stream.Read(buffer), *row.next);
    }
    // Skipped after Dispose, because DownloadedLength then throws.
    if (row.wake != Wake::Dispose) {
      // For the first row: 0 in the file + 20000 pushed + the 1000-byte block that woke the reader
      // = 21000.
      const std::int64_t extra = row.wake == Wake::PushBlock ? 1000 : 0;
      EXPECT_EQ(stream.Written(), row.cachedBefore + row.pushed + extra);
      EXPECT_EQ(stream.DownloadedLength(), stream.Written());
    }
  }
}

// Each 1000-byte push leaves the 8192-byte read short, so the reader waits again after every push
// until MarkComplete hands it the 5000 bytes; that bounds the wait lines between one and one more
// than the number of pushes.
TEST_F(CachedAudioStreamTest, ACaughtUpReaderLogsOneLinePerWait) {
  MelodeckTest::LogCapture log;
  CachedAudioStream stream(File(), "Artist - Title");
  std::vector<std::byte> buffer(8192);
  std::jthread reader([&] { (void)stream.Read(buffer); });
  constexpr int kPushes = 5;
  for (int i = 0; i < kPushes; ++i) {
    ASSERT_TRUE(Eventually([&] { return stream.WaitingReaders() == 1; }));
    PushPattern(stream, 1000);
  }
  stream.MarkComplete();
  reader.join();
  int waits = 0;
  for (const std::string& line : log.Lines()) {
    // Skips lines that are not the stream's own, and the line it logs when opened; every other
    // stream line must be a wait line naming the song.
    if (line.find("Cache stream") == std::string::npos || line.find("opened") != std::string::npos) continue;
    EXPECT_NE(line.find("Cache stream waiting for data: Artist - Title at "), std::string::npos) << line;
    ++waits;
  }
  EXPECT_GE(waits, 1);
  EXPECT_LE(waits, kPushes + 1);
}

// A second Dispose must not throw. After disposal a read gives 0, the writer side and Seek throw
// ObjectDisposedException, and the file keeps every pushed byte.
TEST_F(CachedAudioStreamTest, AfterDisposeReadGivesZeroAndTheWriterIsRefused) {
  CachedAudioStream stream(File(), "Artist - Title");
  PushPattern(stream, 20000);
  stream.Dispose();
  stream.Dispose();
  std::vector<std::byte> buffer(8192);
  EXPECT_EQ(stream.Read(buffer), 0u);
  EXPECT_THROW(stream.Push(Pattern(0, 10)), ObjectDisposedException);
  EXPECT_THROW(stream.MarkComplete(), ObjectDisposedException);
  EXPECT_THROW(stream.DownloadedLength(), ObjectDisposedException);
  EXPECT_THROW(stream.Seek(0, Foundation::SeekOrigin::Begin), ObjectDisposedException);
  EXPECT_EQ(std::filesystem::file_size(File()), 20000u) << "the file stays on disk";
}

// A stop request ends only the read that holds that token: it returns 0 without moving Position,
// and a read without a token later still gets every byte from offset 0.
TEST_F(CachedAudioStreamTest, CancelEndsOnlyTheWaitingReadAndLosesNothing) {
  CachedAudioStream stream(File(), "Artist - Title");
  PushPattern(stream, 5000);
  std::stop_source oldReader;
  std::vector<std::byte> buffer(8192);
  // Starts at 1 so that a read returning 0 can be told apart from one that never ran.
  std::size_t got = 1;
  std::jthread reader([&] { got = stream.Read(buffer, oldReader.get_token()); });
  ASSERT_TRUE(Eventually([&] { return stream.WaitingReaders() == 1; }));
  oldReader.request_stop();
  reader.join();
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(stream.Read(buffer, oldReader.get_token()), 0u) << "a cancelled reader gets nothing more";
  EXPECT_EQ(stream.Position(), 0);

  // A new reader (the player after a seek) carries on with the same stream.
  PushPattern(stream, 5000);
  // 10000 bytes now lie past position 0, more than the 8192 asked for, so this read does not
  // block.
  ASSERT_EQ(stream.Read(buffer), 8192u);
  EXPECT_TRUE(MatchesPattern(buffer, 0));
}

// The player reads until Read returns 0; endedEarly records whether that 0 came before the test
// marked the stream complete.
TEST_F(CachedAudioStreamTest, RetriedAttemptsDoNotEndPlaybackEarly) {
  constexpr std::int64_t kSong = 30000;
  CachedAudioStream stream(File(), "Artist - Title");
  std::atomic<bool> markedComplete{false};
  std::atomic<bool> endedEarly{false};
  std::vector<std::byte> received;
  std::jthread player([&] {
    std::vector<std::byte> buffer(8192);
    while (const std::size_t count = stream.Read(buffer)) {
      received.insert(received.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(count));
    }
    endedEarly = !markedComplete.load();
  });

  // The first attempt breaks off after 10,000 bytes; the retry asks for the
  // rest and learns the whole length again.
  stream.SetTotalLength(kSong);
  PushPattern(stream, 10000);
  // Of the 10000 bytes, the reader takes 8192, then waits with only 1808 more available.
  ASSERT_TRUE(Eventually([&] { return stream.WaitingReaders() == 1; }));
  // The new total is 10000 downloaded + 20000 still to come = 30000.
  stream.SetTotalLength(stream.DownloadedLength() + (kSong - 10000));
  // The reader is still waiting after the reset, so setting the total length again did not end its
  // read.
  ASSERT_TRUE(Eventually([&] { return stream.WaitingReaders() == 1; }));
  PushPattern(stream, kSong - 10000);
  markedComplete = true;
  stream.MarkComplete();
  player.join();

  EXPECT_FALSE(endedEarly.load());
  ASSERT_EQ(static_cast<std::int64_t>(received.size()), kSong);
  EXPECT_TRUE(MatchesPattern(received, 0));
}

// Completed fires inside the push that brings Written to the total: 2000 + 1000 = 3000 here. It
// does not fire again for an empty push or for bytes past the total. After MarkComplete,
// TotalLength reports the 3500 bytes actually present.
TEST_F(CachedAudioStreamTest, CompletedIsCalledOnceByThePushThatReachesTheTotal) {
  CachedAudioStream stream(File(), "Artist - Title");
  EXPECT_EQ(stream.Length(), -1) << "unknown until the reply says";
  int calls = 0;
  std::int64_t writtenAtCall = 0;
  stream.SetCompleted([&] {
    ++calls;
    writtenAtCall = stream.Written();
  });
  stream.SetTotalLength(3000);
  EXPECT_EQ(stream.Length(), 3000);
  PushPattern(stream, 2000);
  EXPECT_EQ(calls, 0);
  PushPattern(stream, 1000);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(writtenAtCall, 3000);
  stream.Push({});
  PushPattern(stream, 500);
  EXPECT_EQ(calls, 1);

  stream.MarkComplete();
  EXPECT_TRUE(stream.IsComplete());
  EXPECT_EQ(stream.TotalLength(), 3500) << "the bytes present once the download is over";
}

// A reader that has caught up with what it last saw of the file must still
// see later pushes at once, and a seek must move where the next read starts.
TEST_F(CachedAudioStreamTest, ReadsFollowPushesAndSeeks) {
  CachedAudioStream stream(File(), "Artist - Title");
  struct Step {
    std::int64_t push;   // bytes pushed before the read
    std::int64_t seek;   // where to seek first; -1 for no seek
    std::size_t expected;
  };
  // Each step leaves more than 8192 bytes past the read position, so no read may block. The third
  // step reads at 16384 with 29000 written, 12616 available; the fourth first seeks back to 100.
  const Step steps[] = {{9000, -1, 8192}, {20000, -1, 8192}, {0, -1, 8192}, {0, 100, 8192}, {3000, 20000, 8192}};
  std::vector<std::byte> buffer(8192);
  for (const Step& step : steps) {
    PushPattern(stream, step.push);
    if (step.seek >= 0) stream.Seek(step.seek, Foundation::SeekOrigin::Begin);
    const std::int64_t from = stream.Position();
    std::atomic<bool> done{false};
    std::size_t got = 0;
    std::jthread reader([&] {
      got = stream.Read(buffer);
      done = true;
    });
    // Eventually gives up on a stuck read; disposing releases the reader, so the jthread can join
    // before the test fails.
    if (!Eventually([&] { return done.load(); })) {
      stream.Dispose();  // frees the reader, so the test ends
      FAIL() << "the read from " << from << " waited";
    }
    reader.join();
    ASSERT_EQ(got, step.expected);
    EXPECT_TRUE(MatchesPattern(buffer, from));
    EXPECT_EQ(stream.Position(), from + std::int64_t(got));
  }
}

// Writing, setting the length or setting Position throws NotSupportedException, while Seek works.
// With no total length set, Seek from End counts from the 100 bytes pushed: 100 - 10 = 90. A path
// in a missing folder makes the constructor throw std::system_error.
TEST_F(CachedAudioStreamTest, StreamInterface) {
  CachedAudioStream stream(File(), "Artist - Title");
  EXPECT_TRUE(stream.CanRead());
  EXPECT_TRUE(stream.CanSeek());
  EXPECT_FALSE(stream.CanWrite());
  EXPECT_THROW(stream.SetPosition(0), NotSupportedException);
  EXPECT_THROW(stream.SetLength(0), NotSupportedException);
  EXPECT_THROW(stream.Write(Pattern(0, 1)), NotSupportedException);
  PushPattern(stream, 100);
  EXPECT_EQ(stream.Seek(-10, Foundation::SeekOrigin::End), 90);
  EXPECT_EQ(stream.Position(), 90);
  EXPECT_THROW(CachedAudioStream(root_.Path() / "missing-folder" / "x.mp3", "x"), std::system_error);
}

}  // namespace
}  // namespace Melodeck
