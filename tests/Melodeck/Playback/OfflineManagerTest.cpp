// The download queue as the program runs it (InstallDownloadQueue: the real
// service client, its song request and the HTTP client) against the local
// music service and its faults.

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Records/SongFilePath.h"
#include "Melodeck/Database/LibraryDatabase.h"
#include "Melodeck/Service/AppStateNetwork.h"
#include "Melodeck/Service/MusicService.h"
#include "Melodeck/Core/ServiceAddress.h"
#include "Melodeck/Playback/CachedAudioStream.h"
#include "Melodeck/Playback/InstallDownloadQueue.h"
#include "Melodeck/Playback/OfflineManager.h"
#include "Melodeck/Playback/PlaybackHooks.h"
#include "Platform/UIKit/UIApplication.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeReachability.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainQueue.h"
#include "tests/support/MusicServiceFixture.h"
#include "tests/support/SignedInClient.h"
#include "tests/support/TempAppRoot.h"

namespace AppState = Melodeck::AppState;
using Melodeck::OfflineManager;
using Melodeck::Song;

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// What the worker told the play queue.
struct PlaybackRecord {
  std::mutex mutex;
  std::vector<std::string> resumed;  // song ids
  std::vector<std::int64_t> resumedAtBytes;
  std::vector<std::string> stopped;
  std::vector<std::string> skipped;  // could not be played
};

class OfflineManagerTest : public ::testing::Test {
 protected:
  // One service and one app root for the suite: the library database opens
  // once per process, at one path.
  static void SetUpTestSuite() {
    root_ = new MelodeckTest::TempAppRoot;
    service_ = new MelodeckTest::MusicServiceFixture(MelodeckTest::MusicServiceOptions::Demo(6));
  }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
    delete root_;
    root_ = nullptr;
  }

  void SetUp() override {
    service_->ClearFaults();
    service_->ClearRequestLog();
    Melodeck::ServiceAddress::SetBaseUrl(service_->BaseUrl());
    Melodeck::AppStateConfiguration configuration;
    configuration.AppRoot = root_->Path().string();
    AppState::Initialise(configuration);
    Melodeck::SetPlaybackHooks({
        [this](const std::shared_ptr<Song>& song, const std::shared_ptr<Melodeck::CachedAudioStream>& stream) {
          std::lock_guard lock(record_.mutex);
          record_.resumed.push_back(song->Id);
          record_.resumedAtBytes.push_back(stream->DownloadedLength());
        },
        [this](const std::shared_ptr<Song>& song) {
          std::lock_guard lock(record_.mutex);
          record_.stopped.push_back(song->Id);
        },
        [this](const std::shared_ptr<Song>& song) {
          std::lock_guard lock(record_.mutex);
          record_.skipped.push_back(song->Id);
        }});
    const auto library = service_->Library();
    for (const auto& entry : library["songs"]) {
      auto song = std::make_shared<Song>();
      song->Id = entry["id"];
      song->Title = entry["title"];
      songs_.push_back(song);
    }
    AppState::SetCurrentAccount(MelodeckTest::SignInClient(*service_));
    manager_ = Melodeck::InstallDownloadQueue();
    ASSERT_EQ(AppState::Downloads(), manager_);
    service_->ClearRequestLog();
  }

  void TearDown() override {
    manager_.reset();
    UIKit::UIApplication::ResetShared();  // the worker that used it is joined
    Melodeck::AppSettings::SetPlaybackOption(false);
    Melodeck::AppSettings::SetDownloadLengthCap(0);
    Melodeck::ServiceAddress::SetBaseUrl(std::nullopt);
    AppState::ResetForTests();
  }

  bool WaitIdle() {
    return MelodeckTest::Eventually([&] { return !manager_->WorkerRunning(); });
  }
  std::filesystem::path CacheFile(const Song& song) const { return Melodeck::SongFilePath(AppState::CacheFolder(), song); }
  // Whether the song's cache file comes to hold `bytes` (a stall holds it there).
  bool WaitForCachedBytes(const Song& song, std::uintmax_t bytes) const {
    return MelodeckTest::Eventually([&] {
      std::error_code error;
      return std::filesystem::file_size(CacheFile(song), error) >= bytes && !error;
    });
  }
  std::string ServiceBytes(const Song& song) const { return ReadFile(service_->SongFile(song.Id)); }
  std::vector<MelodeckTest::LoggedRequest> MediaRequests() const {
    std::vector<MelodeckTest::LoggedRequest> media;
    for (auto& request : service_->RequestLog()) {
      if (request.Path.starts_with("/media/")) {
        media.push_back(request);
      }
    }
    return media;
  }

  static MelodeckTest::MusicServiceFixture* service_;
  static MelodeckTest::TempAppRoot* root_;
  MelodeckTest::LogCapture log_;
  MelodeckTest::ScopedManualClock clock_;
  PlaybackRecord record_;
  std::vector<std::shared_ptr<Song>> songs_;
  std::shared_ptr<OfflineManager> manager_;
};

MelodeckTest::MusicServiceFixture* OfflineManagerTest::service_ = nullptr;
MelodeckTest::TempAppRoot* OfflineManagerTest::root_ = nullptr;

// A cached-bytes count that stands for the whole file.
constexpr std::int64_t kWholeFile = -1;

struct TransferCase {
  const char* name;
  std::string fault;                  // for the first song's media
  std::int64_t cachedBefore;          // bytes of the song already in its cache file
  std::vector<std::int64_t> offsets;  // of the ranges asked for, in order
};

TEST_F(OfflineManagerTest, DownloadsByteIdenticalThroughFaults) {
  const std::vector<TransferCase> cases = {
      {"whole song", "", 0, {0}},
      {"cut body resumes", "cut-body:after=5000,count=1", 0, {0, 5000}},
      // The retry appends to the stream the player reads: no second start.
      {"cut after playback began resumes", "cut-body:after=15000,count=1", 0, {0, 15000}},
      {"200 to a range skips the cached bytes", "ignore-range", 3000, {3000}},
      {"416 for a complete file is done", "", kWholeFile, {kWholeFile}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service_->ClearFaults();
    service_->ClearRequestLog();
    const auto& song = songs_.at(0);
    std::filesystem::remove(CacheFile(*song));
    song->IsCached = false;
    const std::string expected = ServiceBytes(*song);
    ASSERT_GT(expected.size(), 20'000u);
    const auto resolved = [&](std::int64_t bytes) {
      return bytes == kWholeFile ? static_cast<std::int64_t>(expected.size()) : bytes;
    };
    if (c.cachedBefore != 0) {
      std::ofstream(CacheFile(*song), std::ios::binary)
          << expected.substr(0, static_cast<std::size_t>(resolved(c.cachedBefore)));
    }
    if (!c.fault.empty()) {
      service_->AddFault(c.fault + (c.fault.find(':') == std::string::npos ? ":" : ",") + "song=" + song->Id);
    }
    manager_->PlayNow(song);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(ReadFile(CacheFile(*song)), expected);
    EXPECT_TRUE(song->IsCached);
    EXPECT_EQ(manager_->QueueCount(), 0u);
    std::vector<std::string> ranges;
    for (auto& request : MediaRequests()) {
      ranges.push_back(request.Header("Range"));
    }
    std::vector<std::string> expectedRanges;
    for (const auto offset : c.offsets) {
      expectedRanges.push_back("bytes=" + std::to_string(resolved(offset)) + "-");
    }
    EXPECT_EQ(ranges, expectedRanges);
    EXPECT_EQ(AppState::NetworkActivityCount(), 0);
    // Playback of the song it waits for starts once more than the threshold
    // is in: at the first chunk past it, or at once for a file that is there.
    std::lock_guard lock(record_.mutex);
    ASSERT_EQ(record_.resumed, std::vector<std::string>{song->Id});
    EXPECT_GT(record_.resumedAtBytes.front(), OfflineManager::kStartThreshold);
    EXPECT_LE(record_.resumedAtBytes.front(),
              std::max<std::int64_t>(resolved(c.cachedBefore), OfflineManager::kStartThreshold) +
                  static_cast<std::int64_t>(OfflineManager::kChunkBytes));
    record_.resumed.clear();
    record_.resumedAtBytes.clear();
  }
}

TEST_F(OfflineManagerTest, ASongUnderTheStartThresholdStartsAfterItsLastChunk) {
  service_->PutSong({{"id", "short-tone"}, {"title", "Short"}, {"seconds", 0.2}});
  auto song = std::make_shared<Song>();
  song->Id = "short-tone";
  const std::string expected = ServiceBytes(*song);
  ASSERT_LT(expected.size(), static_cast<std::size_t>(OfflineManager::kStartThreshold));
  manager_->PlayNow(song);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(ReadFile(CacheFile(*song)), expected);
  std::lock_guard lock(record_.mutex);
  EXPECT_EQ(record_.resumed, std::vector<std::string>{song->Id});
  EXPECT_EQ(record_.resumedAtBytes, std::vector<std::int64_t>{std::ssize(expected)});
}

TEST_F(OfflineManagerTest, ASongLongerThanTheCapIsNotWritten) {
  Melodeck::AppSettings::SetDownloadLengthCap(10'000);
  const auto& song = songs_.at(5);
  manager_->PlayNow(song);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(MediaRequests().size(), static_cast<std::size_t>(OfflineManager::kAttempts));
  EXPECT_EQ(std::filesystem::file_size(CacheFile(*song)), 0u);
  EXPECT_FALSE(song->IsCached);
  EXPECT_EQ(manager_->QueueCount(), 0u);
  std::lock_guard lock(record_.mutex);
  EXPECT_TRUE(record_.resumed.empty());
  EXPECT_EQ(record_.skipped, std::vector<std::string>{song->Id});
}

TEST_F(OfflineManagerTest, PlayNowPreemptsWithinAChunkAndKeepsThePartialFile) {
  const auto& first = songs_.at(0);
  const auto& third = songs_.at(2);
  service_->AddFault("stall:after=20000,on=media,song=" + first->Id);
  manager_->Enqueue(first, -1);
  manager_->Enqueue(songs_.at(1), -1);
  manager_->Enqueue(third, -1);
  ASSERT_TRUE(WaitForCachedBytes(*first, 20'000));
  manager_->PlayNow(third);
  EXPECT_EQ(manager_->QueueItem(0)->Id, third->Id);
  // The stalled transfer is aborted at once: the first song leaves the queue
  // while its stall still holds.
  EXPECT_TRUE(MelodeckTest::Eventually([&] { return manager_->QueueCount() <= 2u; }));
  service_->ClearFaults();
  ASSERT_TRUE(WaitIdle());

  const auto partial = std::filesystem::file_size(CacheFile(*first));
  EXPECT_LE(partial, 20'000u + OfflineManager::kChunkBytes);
  EXPECT_LT(partial, ServiceBytes(*first).size());
  EXPECT_FALSE(first->IsCached);
  EXPECT_TRUE(third->IsCached);
  EXPECT_TRUE(songs_.at(1)->IsCached);
  EXPECT_EQ(manager_->QueueCount(), 0u);
  EXPECT_EQ(AppState::NetworkActivityCount(), 0);
  // The third song was downloaded right after the preemption.
  const auto media = MediaRequests();
  ASSERT_EQ(media.size(), 3u);
  EXPECT_NE(media[1].Path.find(third->Id), std::string::npos);
  std::lock_guard lock(record_.mutex);
  EXPECT_NE(std::find(record_.resumed.begin(), record_.resumed.end(), third->Id), record_.resumed.end());
}

// On the manual clock a stalled transfer never times out: only its abort
// can end it.
TEST_F(OfflineManagerTest, PlayNowAbortsAStalledTransfer) {
  const auto& first = songs_.at(0);
  const auto& third = songs_.at(2);
  service_->AddFault("stall:after=20000,on=media,song=" + first->Id);
  manager_->Enqueue(first, -1);
  ASSERT_TRUE(WaitForCachedBytes(*first, 20'000));
  manager_->PlayNow(third);
  EXPECT_TRUE(MelodeckTest::Eventually([&] { return third->IsCached.load(); }))
      << "the stalled download held the song the user asked for";
  EXPECT_FALSE(first->IsCached);
  service_->ClearFaults();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(AppState::NetworkActivityCount(), 0);
}

// A body that stops coming fails its attempt once the worker's no-data limit
// has passed on the clock (no real wait); the next attempt goes on from the
// bytes already cached.
TEST_F(OfflineManagerTest, AStalledBodyTimesOutAfterFiftySecondsAndResumes) {
  const auto& song = songs_.at(3);
  const std::string expected = ServiceBytes(*song);
  service_->AddFault("stall:after=20000,count=1,on=media,song=" + song->Id);
  manager_->PlayNow(song);
  ASSERT_TRUE(WaitForCachedBytes(*song, 20'000));
  ASSERT_EQ(OfflineManager::kNoDataTimeout, std::chrono::seconds(50));
  // The worker writes the bytes it read before its transfer waits for more,
  // and that wait counts from when it begins: a move of the clock in between
  // is not counted. Only then (no time-out logged), one more move ends it; a
  // second move after a time-out would cut the resumed request short.
  const auto timedOut = [&] { return log_.Contains("no data for 50000 ms"); };
  clock_->Advance(OfflineManager::kNoDataTimeout);
  if (!MelodeckTest::Eventually(timedOut, std::chrono::seconds(5))) clock_->Advance(OfflineManager::kNoDataTimeout);
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(timedOut()) << "the attempt did not end at the worker's limit";
  EXPECT_EQ(ReadFile(CacheFile(*song)), expected);
  EXPECT_TRUE(song->IsCached);
  std::vector<std::string> ranges;
  for (auto& request : MediaRequests()) ranges.push_back(request.Header("Range"));
  EXPECT_EQ(ranges, (std::vector<std::string>{"bytes=0-", "bytes=20000-"}));
  service_->ClearFaults();
}

// The stream-address request is aborted as the transfer is: neither a tap on
// another song nor the manager's end waits for its time-out.
TEST_F(OfflineManagerTest, PlayNowAndDestructionAbortAStalledAddressRequest) {
  const auto& first = songs_.at(0);
  const auto& second = songs_.at(1);
  const std::string streamPath = "/library/stream";
  // The request's no-data time-out is 30 s of wall time (libcurl's timer).
  constexpr auto kWellBeforeTheTimeOut = std::chrono::seconds(10);
  service_->AddFault("stall:on=stream,song=" + first->Id);
  manager_->Enqueue(first, -1);
  ASSERT_TRUE(service_->WaitUntilHeld(streamPath));
  manager_->PlayNow(second);
  EXPECT_TRUE(MelodeckTest::Eventually([&] { return second->IsCached.load(); }, kWellBeforeTheTimeOut))
      << "the stalled address request held the song the user asked for";
  EXPECT_FALSE(first->IsCached);

  service_->AddFault("stall:on=stream,song=" + songs_.at(2)->Id);
  manager_->Enqueue(songs_.at(2), -1);
  ASSERT_TRUE(service_->WaitUntilHeld(streamPath));
  std::atomic<bool> destroyed{false};
  AppState::SetDownloadQueue(nullptr);
  std::thread destroyer([&] {
    manager_.reset();
    destroyed = true;
  });
  EXPECT_TRUE(MelodeckTest::Eventually([&] { return destroyed.load(); }, kWellBeforeTheTimeOut))
      << "the destructor waited for the stall";
  service_->ClearFaults();
  destroyer.join();
  EXPECT_EQ(AppState::NetworkActivityCount(), 0);
}

TEST_F(OfflineManagerTest, DestroyingTheManagerAbortsAStalledTransfer) {
  const auto& song = songs_.at(0);
  service_->AddFault("stall:after=20000,on=media,song=" + song->Id);
  manager_->Enqueue(song, -1);
  ASSERT_TRUE(WaitForCachedBytes(*song, 20'000));
  std::atomic<bool> destroyed{false};
  AppState::SetDownloadQueue(nullptr);
  std::thread destroyer([&] {
    manager_.reset();
    destroyed = true;
  });
  EXPECT_TRUE(MelodeckTest::Eventually([&] { return destroyed.load(); })) << "the destructor waited for the stall";
  service_->ClearFaults();
  destroyer.join();
  EXPECT_FALSE(song->IsCached);
  EXPECT_EQ(AppState::NetworkActivityCount(), 0);
}

// A second install takes the first queue's place; the first one's stalled
// download ends once its last reference goes, and the new queue downloads.
TEST_F(OfflineManagerTest, ASecondInstallReplacesTheFirstQueue) {
  const auto& stalled = songs_.at(0);
  const auto& next = songs_.at(1);
  service_->AddFault("stall:after=20000,on=media,song=" + stalled->Id);
  manager_->Enqueue(stalled, -1);
  ASSERT_TRUE(WaitForCachedBytes(*stalled, 20'000));
  auto first = std::exchange(manager_, Melodeck::InstallDownloadQueue());
  EXPECT_EQ(AppState::Downloads(), manager_);
  EXPECT_NE(manager_, first);
  std::atomic<bool> released{false};
  std::thread releaser([&] {
    first.reset();
    released = true;
  });
  EXPECT_TRUE(MelodeckTest::Eventually([&] { return released.load(); })) << "the old queue waited for the stall";
  service_->ClearFaults();
  releaser.join();
  EXPECT_FALSE(stalled->IsCached);
  manager_->Enqueue(next, -1);
  EXPECT_TRUE(MelodeckTest::Eventually([&] { return next->IsCached.load(); }));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(AppState::NetworkActivityCount(), 0);
}

// The worker runs under background time; when that runs out the user is
// told that downloading stopped.
TEST_F(OfflineManagerTest, RunningOutOfBackgroundTimeTellsTheUser) {
  auto& application = UIKit::UIApplication::SharedApplication();
  const auto& song = songs_.at(0);
  service_->AddFault("stall:after=20000,on=media,song=" + song->Id);
  manager_->Enqueue(song, -1);
  ASSERT_TRUE(WaitForCachedBytes(*song, 20'000));
  ASSERT_EQ(application.ActiveBackgroundTasks().size(), 1u);
  EXPECT_TRUE(application.PresentedLocalNotifications().empty());
  application.ExpireBackgroundTasks();
  const auto presented = application.PresentedLocalNotifications();
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_EQ(presented[0].AlertBody, OfflineManager::kExpiryNotificationText);
  EXPECT_TRUE(log_.Contains("Download background time expired"));
  service_->ClearFaults();
  ASSERT_TRUE(WaitIdle());
}

TEST_F(OfflineManagerTest, ADisposedStreamEndsItsDownloadWithoutAnotherRequest) {
  // The player lets the song go (a song change) as soon as it gets it.
  Melodeck::SetPlaybackHooks({[](const std::shared_ptr<Song>&, const std::shared_ptr<Melodeck::CachedAudioStream>& stream) {
                                stream->Dispose();
                              },
                              [](const std::shared_ptr<Song>&) {}, {}});
  const auto& song = songs_.at(1);
  manager_->PlayNow(song);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(service_->RequestLog().size(), 2u) << "one stream address and one transfer, nothing after";
  EXPECT_EQ(MediaRequests().size(), 1u);
  EXPECT_FALSE(song->IsCached);
  EXPECT_EQ(manager_->QueueCount(), 0u);
  const auto partial = std::filesystem::file_size(CacheFile(*song));
  EXPECT_GT(partial, static_cast<std::uintmax_t>(OfflineManager::kStartThreshold));
  EXPECT_LT(partial, ServiceBytes(*song).size());
  EXPECT_TRUE(log_.Contains("Download stopped, its stream was closed"));
}

// The user plays the downloading song again (the same song from another
// list, or next under repeat one): the old player disposes the stream it
// was given and the new one asks for the song. That request is served with
// a new stream that goes on from the partial file.
TEST_F(OfflineManagerTest, PlayingTheDownloadingSongAgainHandsOverANewStream) {
  const auto& song = songs_.at(1);
  std::atomic<int> handOvers{0};
  Melodeck::SetPlaybackHooks({[&](const std::shared_ptr<Song>& handed,
                                  const std::shared_ptr<Melodeck::CachedAudioStream>& stream) {
                                if (++handOvers == 1) {
                                  stream->Dispose();
                                  manager_->PlayNow(handed);
                                }
                              },
                              [](const std::shared_ptr<Song>&) {}, {}});
  manager_->PlayNow(song);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(handOvers, 2) << "the second request got no stream";
  EXPECT_TRUE(song->IsCached);
  EXPECT_EQ(ReadFile(CacheFile(*song)), ServiceBytes(*song));
  EXPECT_EQ(MediaRequests().size(), 2u);
  EXPECT_EQ(manager_->QueueCount(), 0u);
}

// An account change suspends the worker in the middle of the song being
// played. One that fails resumes it with the queue kept: the song goes on in
// the stream the player holds, neither cut at the suspension nor handed over
// again from its start. One that succeeds empties the queue: the player hears
// the song to where its download stopped.
TEST_F(OfflineManagerTest, ASuspendedDownloadGoesOnInThePlayersStream) {
  struct Case {
    OfflineManager::QueueOnResume OnResume;
    std::size_t Song;
  };
  for (const Case c : {Case{OfflineManager::QueueOnResume::Keep, 2}, Case{OfflineManager::QueueOnResume::Empty, 3}}) {
    const auto& song = songs_.at(c.Song);
    SCOPED_TRACE(song->Id);
    std::mutex mutex;
    std::vector<std::shared_ptr<Melodeck::CachedAudioStream>> handed;
    Melodeck::SetPlaybackHooks({[&](const std::shared_ptr<Song>&,
                                    const std::shared_ptr<Melodeck::CachedAudioStream>& stream) {
                                  std::lock_guard lock(mutex);
                                  handed.push_back(stream);
                                },
                                [](const std::shared_ptr<Song>&) {}, {}});
    const auto handedCount = [&] {
      std::lock_guard lock(mutex);
      return handed.size();
    };
    service_->AddFault("stall:after=20000,on=media,song=" + song->Id);
    manager_->PlayNow(song);
    ASSERT_TRUE(WaitForCachedBytes(*song, 20'000));
    ASSERT_TRUE(MelodeckTest::Eventually([&] { return handedCount() == 1; }));
    const auto stream = handed.front();
    manager_->Suspend();
    EXPECT_FALSE(stream->IsComplete()) << "the player would hear the song end at the suspension";
    service_->ClearFaults();
    manager_->Resume(c.OnResume);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(handedCount(), 1u);
    EXPECT_TRUE(stream->IsComplete());
    if (c.OnResume == OfflineManager::QueueOnResume::Keep) {
      EXPECT_EQ(stream->Written(), static_cast<std::int64_t>(ServiceBytes(*song).size()));
      EXPECT_EQ(ReadFile(CacheFile(*song)), ServiceBytes(*song));
      EXPECT_TRUE(song->IsCached);
    } else {
      EXPECT_LT(stream->Written(), static_cast<std::int64_t>(ServiceBytes(*song).size()));
      EXPECT_FALSE(song->IsCached);
    }
    EXPECT_EQ(manager_->QueueCount(), 0u);
  }
}

// The song the player waits for has not reached the start threshold when an
// account change suspends its download (a slow service). A change that
// succeeds drops the song: the player is told it cannot have it, instead of
// showing it playing for ever.
TEST_F(OfflineManagerTest, AnEmptiedQueueStopsThePlayerWaitingForItsSong) {
  const auto& song = songs_.at(4);
  service_->AddFault("stall:after=1000,on=media,song=" + song->Id);
  manager_->PlayNow(song);
  ASSERT_TRUE(WaitForCachedBytes(*song, 1000));
  manager_->Suspend();
  service_->ClearFaults();
  manager_->Resume(OfflineManager::QueueOnResume::Empty);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(manager_->QueueCount(), 0u);
  std::lock_guard lock(record_.mutex);
  EXPECT_TRUE(record_.resumed.empty());
  EXPECT_EQ(record_.stopped, std::vector<std::string>{song->Id});
}

TEST_F(OfflineManagerTest, UnreachableHostPausesAfterEachOfFiveAttemptsThenGoesOn) {
  MelodeckTest::FakeReachability unreachable(std::nullopt);
  const auto& failing = songs_.at(0);
  service_->AddFault("http-error:code=503,on=media,count=0,song=" + failing->Id);
  manager_->Enqueue(failing, -1);
  manager_->Enqueue(songs_.at(1), -1);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(clock_->SleepCount(), 5);
  EXPECT_EQ(clock_->SleptTotal(), std::chrono::seconds(10));
  EXPECT_EQ(MediaRequests().size(), 6u);
  EXPECT_TRUE(songs_.at(1)->IsCached);
  EXPECT_FALSE(failing->IsCached);
  EXPECT_EQ(manager_->QueueCount(), 0u);
  std::lock_guard lock(record_.mutex);
  EXPECT_EQ(record_.skipped, std::vector<std::string>{failing->Id});
}

TEST_F(OfflineManagerTest, RefusedStreamStopsTheWorkerAndKeepsTheSongQueued) {
  struct Case {
    const char* name;
    bool signedIn;
  };
  const auto client = AppState::CurrentAccount();
  for (const Case c : {Case{"the service refuses", true}, Case{"nobody is signed in", false}}) {
    SCOPED_TRACE(c.name);
    service_->ClearRequestLog();
    if (c.signedIn) {
      service_->AddFault("refuse-stream:count=0");
    } else {
      AppState::SetCurrentAccount(nullptr);
    }
    manager_->Enqueue(songs_.at(0), -1);
    manager_->Enqueue(songs_.at(1), -1);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(manager_->QueueCount(), 2u);
    EXPECT_EQ(manager_->QueueItem(0)->Id, songs_.at(0)->Id);
    EXPECT_TRUE(manager_->StopRequested());
    EXPECT_TRUE(MediaRequests().empty());
    EXPECT_EQ(AppState::NetworkActivityCount(), 0);
    {
      std::lock_guard lock(record_.mutex);
      EXPECT_EQ(record_.stopped, std::vector<std::string>{songs_.at(0)->Id});
      record_.stopped.clear();
    }
    // The next enqueue starts a new worker, which now succeeds.
    service_->ClearFaults();
    AppState::SetCurrentAccount(client);
    manager_->Enqueue(songs_.at(2), -1);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(manager_->QueueCount(), 0u);
    EXPECT_TRUE(songs_.at(0)->IsCached);
    for (const auto& song : songs_) {
      std::filesystem::remove(CacheFile(*song));
      song->IsCached = false;
    }
  }
}

TEST_F(OfflineManagerTest, OfflineOptionMovesTheFileToTheOfflineFolder) {
  Melodeck::AppSettings::SetPlaybackOption(true);
  const auto& song = songs_.at(3);
  {
    // A refresh renamed the song after the queue was handed its object.
    Song row;
    row.Id = song->Id;
    row.Title = "Renamed at the service";
    Melodeck::LibraryDatabase::Instance()->Insert(row, "OR REPLACE");
  }
  manager_->Enqueue(song, -1);
  ASSERT_TRUE(WaitIdle());
  const auto offline = Melodeck::SongFilePath(AppState::OfflineFolder(), *song);
  EXPECT_EQ(ReadFile(offline), ServiceBytes(*song));
  EXPECT_FALSE(std::filesystem::exists(CacheFile(*song)));
  EXPECT_TRUE(song->IsDownloaded);
  EXPECT_TRUE(song->IsCached);
  // Only the flag is written: the worker's object may be older than the row.
  {
    auto database = Melodeck::LibraryDatabase::Instance();
    const auto row = database->GetByKey<Song>(song->Id);
    EXPECT_EQ(row->Title, "Renamed at the service");
    EXPECT_TRUE(row->IsDownloaded);
  }
  // Already local: a second request downloads nothing.
  service_->ClearRequestLog();
  manager_->Enqueue(song, -1);
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(MediaRequests().empty());
}

// An offline file the row does not vouch for (a crash between the copy and
// the row's update, or a copy kept from another account's library) is no
// copy of the song: a finished download replaces it and marks the row.
TEST_F(OfflineManagerTest, AnOfflineFileTheRowDoesNotVouchForIsReplaced) {
  Melodeck::AppSettings::SetPlaybackOption(true);
  const auto& song = songs_.at(5);
  Melodeck::LibraryDatabase::Instance()->Insert(*song, "OR REPLACE");
  const auto offline = Melodeck::SongFilePath(AppState::OfflineFolder(), *song);
  std::ofstream(offline, std::ios::binary) << "the first half of an older copy";
  manager_->Enqueue(song, -1);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(ReadFile(offline), ServiceBytes(*song));
  EXPECT_FALSE(std::filesystem::exists(CacheFile(*song)));
  EXPECT_TRUE(song->IsDownloaded);
  EXPECT_TRUE(Melodeck::LibraryDatabase::Instance()->GetByKey<Song>(song->Id)->IsDownloaded);
  EXPECT_FALSE(log_.Contains("Download error"));
}

// A song whose bytes at the service are an error page (sent as a success)
// leaves no offline copy and no row marked downloaded, which would stand for
// the song for good.
TEST_F(OfflineManagerTest, AnErrorPageSentAsTheSongIsNotKeptOffline) {
  Melodeck::AppSettings::SetPlaybackOption(true);
  const std::string pageName = "offline-manager-error-page.html";
  std::ofstream(service_->DataFolder() / pageName, std::ios::binary)
      << "<html><body><h1>Sorry</h1>The song cannot be sent now.</body></html>\n";
  service_->PutSong({{"id", "error-page"}, {"title", "Error page"}, {"file", pageName}});
  auto song = std::make_shared<Song>();
  song->Id = "error-page";
  Melodeck::LibraryDatabase::Instance()->Insert(*song, "OR REPLACE");
  manager_->PlayNow(song);
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(MediaRequests().size(), 1u) << "the page is one complete reply";
  EXPECT_FALSE(std::filesystem::exists(Melodeck::SongFilePath(AppState::OfflineFolder(), *song)));
  EXPECT_FALSE(std::filesystem::exists(CacheFile(*song)));
  EXPECT_FALSE(song->IsDownloaded);
  EXPECT_FALSE(song->IsCached);
  EXPECT_FALSE(Melodeck::LibraryDatabase::Instance()->GetByKey<Song>(song->Id)->IsDownloaded);
  EXPECT_TRUE(log_.Contains("is not MP3 audio"));
  std::lock_guard lock(record_.mutex);
  EXPECT_EQ(record_.skipped, std::vector<std::string>{song->Id});
}

TEST_F(OfflineManagerTest, StreamAddressQueryIsNotLogged) {
  manager_->Enqueue(songs_.at(4), -1);
  ASSERT_TRUE(WaitIdle());
  int mediaLines = 0;
  for (const auto& line : log_.Lines()) {
    if (line.find("/media/") != std::string::npos) {
      ++mediaLines;
      EXPECT_EQ(line.find('?'), std::string::npos) << line;
    }
  }
  EXPECT_GT(mediaLines, 0) << "the download names the address it reads";
}

}  // namespace
