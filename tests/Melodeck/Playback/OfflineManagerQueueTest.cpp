// The download queue's order and its one worker, with a song source that
// answers from memory and can hold the worker.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Core/Model/SongFilePath.h"
#include "Melodeck/Core/Service/AppStateNetwork.h"
#include "Melodeck/Playback/CachedAudioStream.h"
#include "Melodeck/Playback/OfflineManager.h"
#include "Melodeck/Playback/PlaybackHooks.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeSongSource.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainQueue.h"
#include "tests/support/TempAppRoot.h"
#include "tests/support/ToneMp3.h"

namespace AppState = Melodeck::AppState;
using Melodeck::OfflineManager;
using Melodeck::Song;

namespace {

// The first `bytes` bytes of a tone's MP3: a song cut short is MP3 audio still.
std::vector<std::byte> Mp3Bytes(std::size_t bytes) {
  std::vector<std::byte> mp3 = MelodeckTest::EncodeToneMp3({.Seconds = 0.1 + static_cast<double>(bytes) / 16'000});
  if (mp3.size() < bytes) throw std::logic_error("the tone is shorter than asked");
  mp3.resize(bytes);
  return mp3;
}

using MelodeckTest::FakeSongSource;

// Serves 2000-byte songs; while held, the worker waits in StreamUrl.
std::shared_ptr<FakeSongSource> MemorySongSource() {
  return std::make_shared<FakeSongSource>(FakeSongSource::Reply::Ranged, Mp3Bytes(2000),
                                          "http://127.0.0.1:1/media/song.mp3?token=secret");
}

// A 200 reply that announces no length and sends pieces until the worker stops
// taking them.
std::shared_ptr<FakeSongSource> EndlessSongSource() {
  return std::make_shared<FakeSongSource>(FakeSongSource::Reply::Endless, std::vector<std::byte>{},
                                          "http://127.0.0.1:1/media/endless.mp3");
}

// A 200 reply of `bytes` that announces no length, in one piece.
std::shared_ptr<FakeSongSource> UnannouncedSongSource(std::vector<std::byte> bytes) {
  return std::make_shared<FakeSongSource>(FakeSongSource::Reply::Unannounced, std::move(bytes),
                                          "http://127.0.0.1:1/media/unannounced.mp3");
}

std::shared_ptr<Song> MakeSong(const std::string& id) {
  auto song = std::make_shared<Song>();
  song->Id = id;
  return song;
}

class OfflineManagerQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Melodeck::AppStateConfiguration configuration;
    configuration.AppRoot = root_.Path().string();
    AppState::Initialise(configuration);
  }
  void TearDown() override {
    source_->Hold(false);
    manager_.reset();
    AppState::ResetForTests();
  }
  std::vector<std::string> QueueIds() const {
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < manager_->QueueCount(); ++i) {
      ids.push_back(manager_->QueueItem(i)->Id);
    }
    return ids;
  }

  MelodeckTest::TempAppRoot root_;
  MelodeckTest::LogCapture log_;
  std::shared_ptr<FakeSongSource> source_ = MemorySongSource();
  std::shared_ptr<OfflineManager> manager_ = std::make_shared<OfflineManager>(source_);
};

TEST_F(OfflineManagerQueueTest, RequestStopEndsTheWorkerAfterTheCurrentSongAndTheNextEnqueueGoesOn) {
  source_->Hold(true);
  manager_->Enqueue(MakeSong("a"), -1);  // the worker holds "a" in StreamUrl
  manager_->Enqueue(MakeSong("b"), -1);
  manager_->Enqueue(MakeSong("c"), -1);
  ASSERT_TRUE(MelodeckTest::Eventually([&] { return source_->UrlsAsked() == 1; }));
  manager_->RequestStop();
  EXPECT_TRUE(manager_->StopRequested());
  source_->Hold(false);
  ASSERT_TRUE(MelodeckTest::Eventually([&] { return !manager_->WorkerRunning(); }));
  EXPECT_EQ(source_->Fetches(), 1) << "only the song in hand is fetched";
  EXPECT_EQ(QueueIds(), (std::vector<std::string>{"b", "c"})) << "the rest stays queued";

  // A new song starts a new worker, which no longer stops early.
  manager_->Enqueue(MakeSong("d"), -1);
  EXPECT_FALSE(manager_->StopRequested());
  ASSERT_TRUE(MelodeckTest::Eventually([&] { return !manager_->WorkerRunning() && manager_->QueueCount() == 0; }));
  EXPECT_EQ(source_->Fetches(), 4);
}

TEST_F(OfflineManagerQueueTest, EnqueueMovesSongsComparedById) {
  source_->Hold(true);
  manager_->Enqueue(MakeSong("a"), -1);  // the worker holds "a" in StreamUrl
  manager_->Enqueue(MakeSong("b"), -1);
  manager_->Enqueue(MakeSong("c"), -1);
  manager_->Enqueue(MakeSong("b"), -1);  // another object, the same song
  EXPECT_EQ(QueueIds(), (std::vector<std::string>{"a", "c", "b"}));
  manager_->Enqueue(MakeSong("b"), 0);
  EXPECT_EQ(QueueIds(), (std::vector<std::string>{"b", "a", "c"}));
  manager_->Enqueue(MakeSong("d"), 99);
  manager_->Remove(*MakeSong("a"));
  EXPECT_EQ(QueueIds(), (std::vector<std::string>{"b", "c", "d"}));
  EXPECT_EQ(manager_->QueueItem(3), nullptr);
  source_->Hold(false);
  ASSERT_TRUE(MelodeckTest::Eventually([&] { return !manager_->WorkerRunning(); }));
  EXPECT_EQ(manager_->QueueCount(), 0u);
  EXPECT_FALSE(log_.Contains("secret"));
}

TEST_F(OfflineManagerQueueTest, EnqueuesFromManyThreadsRunOneWorkerAndLoseNoSong) {
  constexpr int kThreads = 4;
  constexpr int kSongsEach = 25;
  std::vector<std::shared_ptr<Song>> songs;
  for (int i = 0; i < kThreads * kSongsEach; ++i) {
    songs.push_back(MakeSong("s" + std::to_string(i)));
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kSongsEach; ++i) {
        const auto& song = songs[static_cast<std::size_t>(t * kSongsEach + i)];
        if (i % 5 == 0) {
          manager_->PlayNow(song);
        } else {
          manager_->Enqueue(song, i % 2 == 0 ? 0 : -1);
        }
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  ASSERT_TRUE(MelodeckTest::Eventually([&] { return !manager_->WorkerRunning() && manager_->QueueCount() == 0; }));
  EXPECT_EQ(source_->MaxConcurrentFetches(), 1);
  // Every song was either downloaded or preempted by a play-now song; none
  // was left behind in the queue.
  int cached = 0;
  for (const auto& song : songs) {
    cached += song->IsCached ? 1 : 0;
  }
  EXPECT_GE(cached, kThreads * kSongsEach - kThreads * kSongsEach / 5);
  EXPECT_EQ(AppState::NetworkActivityCount(), 0);
}

TEST_F(OfflineManagerQueueTest, AReplyWithoutALengthStopsAtTheCap) {
  Melodeck::AppSettings::SetDownloadLengthCap(5'500);
  auto endless = EndlessSongSource();
  OfflineManager manager(endless);
  const auto song = MakeSong("endless");
  manager.Enqueue(song, -1);
  ASSERT_TRUE(MelodeckTest::Eventually([&] { return !manager.WorkerRunning(); }));
  EXPECT_EQ(endless->Fetches(), OfflineManager::kAttempts);
  EXPECT_TRUE(endless->StoppedByWorker());
  // The first attempt fills the file up to the cap; the others add nothing.
  EXPECT_EQ(std::filesystem::file_size(Melodeck::SongFilePath(AppState::CacheFolder(), *song)), 5'500u);
  EXPECT_FALSE(song->IsCached);
  EXPECT_EQ(manager.QueueCount(), 0u);
  Melodeck::AppSettings::SetDownloadLengthCap(0);
}

// The player disposes the stream it was handed at the body's last chunk and
// a new player asks for the same song: that request must not be answered
// with the stream just disposed, which would read as an empty song.
TEST_F(OfflineManagerQueueTest, AStreamThePlayerDisposedIsNotHandedToItsNextRequest) {
  const std::size_t songBytes = OfflineManager::kStartThreshold + OfflineManager::kChunkBytes;
  OfflineManager manager(UnannouncedSongSource(Mp3Bytes(songBytes)));
  const auto song = MakeSong("again");
  std::mutex mutex;
  std::vector<bool> handedOpen;
  Melodeck::SetPlaybackHooks({[&](const std::shared_ptr<Song>& handed,
                                  const std::shared_ptr<Melodeck::CachedAudioStream>& stream) {
                                bool open = true;
                                try {
                                  stream->DownloadedLength();
                                } catch (const Foundation::ObjectDisposedException&) {
                                  open = false;
                                }
                                bool first = false;
                                {
                                  std::lock_guard lock(mutex);
                                  handedOpen.push_back(open);
                                  first = handedOpen.size() == 1;
                                }
                                if (first) {
                                  stream->Dispose();
                                  manager.PlayNow(handed);
                                }
                              },
                              [](const std::shared_ptr<Song>&) {}, {}});
  manager.PlayNow(song);
  ASSERT_TRUE(MelodeckTest::Eventually([&] { return !manager.WorkerRunning(); }));
  std::lock_guard lock(mutex);
  EXPECT_EQ(handedOpen, (std::vector<bool>{true, true}));
  EXPECT_TRUE(song->IsCached);
  EXPECT_EQ(std::filesystem::file_size(Melodeck::SongFilePath(AppState::CacheFolder(), *song)), songBytes);
  EXPECT_EQ(manager.QueueCount(), 0u);
}

// A reply that is not the song (an error page or an image sent as a
// success, or nothing) is not cached, where it would stand for the song; its
// file goes, so the next download starts afresh, and the song stops as after
// failed attempts. A song is kept.
TEST_F(OfflineManagerQueueTest, AFinishedDownloadThatIsNotMp3AudioIsNotKept) {
  const std::string page = "<html><body><h1>200 OK</h1>Please sign in again.</body></html>\n";
  const std::vector<std::byte> pageBytes(reinterpret_cast<const std::byte*>(page.data()),
                                         reinterpret_cast<const std::byte*>(page.data() + page.size()));
  std::vector<std::byte> png(3000, std::byte{0x5A});
  const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::memcpy(png.data(), signature, sizeof signature);
  struct Case {
    const char* name;
    std::vector<std::byte> reply;
    bool kept;
  };
  const Case cases[] = {
      {"an HTML page", pageBytes, false},
      {"a PNG image", png, false},
      {"an empty reply", {}, false},
      {"a song", Mp3Bytes(12'000), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> skipped;
    Melodeck::SetPlaybackHooks({[](const std::shared_ptr<Song>&, const std::shared_ptr<Melodeck::CachedAudioStream>&) {},
                                {},
                                [&](const std::shared_ptr<Song>& song) { skipped.push_back(song->Id); }});
    OfflineManager manager(UnannouncedSongSource(c.reply));
    const auto song = MakeSong(c.name);
    song->Title = c.name;
    manager.PlayNow(song);
    ASSERT_TRUE(MelodeckTest::Eventually([&] { return !manager.WorkerRunning(); }));
    EXPECT_EQ(song->IsCached, c.kept);
    EXPECT_EQ(std::filesystem::exists(Melodeck::SongFilePath(AppState::CacheFolder(), *song)), c.kept);
    EXPECT_EQ(skipped.empty(), c.kept);
    EXPECT_EQ(log_.Contains(song->Title + " is not MP3 audio"), !c.kept);
    EXPECT_EQ(manager.QueueCount(), 0u);
  }
}

TEST_F(OfflineManagerQueueTest, DestroyingTheManagerEndsTheDownloadAtItsNextChunk) {
  auto endless = EndlessSongSource();
  {
    OfflineManager manager(endless);
    manager.Enqueue(MakeSong("endless"), -1);
    ASSERT_TRUE(MelodeckTest::Eventually([&] { return endless->PiecesSent() >= 20; }));
  }
  EXPECT_TRUE(endless->StoppedByWorker());
  EXPECT_LT(endless->PiecesSent(), FakeSongSource::kMaxPieces);
  EXPECT_EQ(AppState::NetworkActivityCount(), 0);
}

}  // namespace
