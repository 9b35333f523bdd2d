// bench/run download: how fast the download queue moves songs from the music
// service into their cache files.
//
//   worker_rate    MB/s of about 200 MB of songs downloaded by the download
//                  worker (InstallDownloadQueue: the signed-in client, its
//                  ranged song requests, 1000-byte chunks into CachedAudioStream
//                  files), from the first enqueue until the worker is idle
//   baseline_rate  MB/s of libcurl fetching the same song addresses over one
//                  reused handle and writing each body to a file in 1000-byte
//                  blocks, in the same run
//   ratio          baseline_rate over worker_rate (time ours / time baseline;
//                  goal < 1.5)
//
// Each side runs three rounds, alternating, on fresh files; the best round
// of each counts, as the machine is shared.

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateConfiguration.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Records/SongFilePath.h"
#include "Melodeck/Service/MusicService.h"
#include "Melodeck/Core/ServiceAddress.h"
#include "Melodeck/Playback/InstallDownloadQueue.h"
#include "Melodeck/Playback/OfflineManager.h"
#include "Melodeck/Playback/PlaybackHooks.h"
#include "tests/support/MusicServiceFixture.h"
#include "tests/support/SignedInClient.h"
#include "tests/support/TempAppRoot.h"

namespace {

namespace AppState = Melodeck::AppState;
using Melodeck::Song;
using Seconds = std::chrono::duration<double>;

constexpr std::uint32_t kSongs = 200;
constexpr double kSongSeconds = 62.5;  // about 1 MB per song at 128 kbit/s
constexpr int kRounds = 3;
constexpr std::size_t kBlock = Melodeck::OfflineManager::kChunkBytes;

void Report(const char* metric, double value, const char* unit) {
  std::printf("bench download %s %.3f %s\n", metric, value, unit);
}

// The file the baseline writes, a block at a time.
struct BlockWriter {
  int fd = -1;
  std::string pending;
  std::size_t bytes = 0;

  void Write(const char* data, std::size_t size) {
    pending.append(data, size);
    std::size_t start = 0;
    while (pending.size() - start >= kBlock) {
      Put(pending.data() + start, kBlock);
      start += kBlock;
    }
    pending.erase(0, start);
  }
  void Finish() {
    if (!pending.empty()) Put(pending.data(), pending.size());
    pending.clear();
  }
  void Put(const char* data, std::size_t size) {
    if (::write(fd, data, size) != static_cast<ssize_t>(size)) throw std::runtime_error("baseline write failed");
    bytes += size;
  }
};

std::size_t OnBaselineBody(char* data, std::size_t size, std::size_t count, void* writer) {
  static_cast<BlockWriter*>(writer)->Write(data, size * count);
  return size * count;
}

// Seconds libcurl takes to fetch every address into files under `folder`.
double BaselineSeconds(const std::vector<std::string>& addresses, const std::filesystem::path& folder,
                       std::size_t& bytes) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBaselineBody);
  curl_easy_setopt(curl, CURLOPT_RANGE, "0-");
  bytes = 0;
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    BlockWriter writer;
    writer.fd = ::open((folder / std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    curl_easy_setopt(curl, CURLOPT_URL, addresses[i].c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &writer);
    const CURLcode result = curl_easy_perform(curl);
    writer.Finish();
    ::close(writer.fd);
    if (result != CURLE_OK) throw std::runtime_error(std::string("baseline fetch failed: ") + curl_easy_strerror(result));
    bytes += writer.bytes;
  }
  const double seconds = Seconds(std::chrono::steady_clock::now() - start).count();
  curl_easy_cleanup(curl);
  return seconds;
}

// Seconds the download worker takes to download every song afresh.
double WorkerSeconds(const std::vector<std::shared_ptr<Song>>& songs, std::size_t& bytes) {
  std::filesystem::remove_all(AppState::CacheFolder());
  std::filesystem::create_directories(AppState::CacheFolder());
  for (const auto& song : songs) song->IsCached = false;
  const auto queue = Melodeck::InstallDownloadQueue();
  const auto start = std::chrono::steady_clock::now();
  for (const auto& song : songs) queue->Enqueue(song, -1);
  while (queue->WorkerRunning() || queue->QueueCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const double seconds = Seconds(std::chrono::steady_clock::now() - start).count();
  bytes = 0;
  for (const auto& song : songs) {
    if (!song->IsCached) throw std::runtime_error("the worker did not download " + song->Id);
    bytes += std::filesystem::file_size(Melodeck::SongFilePath(AppState::CacheFolder(), *song));
  }
  return seconds;
}

}  // namespace

int main() {
  try {
    MelodeckTest::TempAppRoot root;
    auto options = MelodeckTest::MusicServiceOptions::Demo(kSongs);
    options.SongSeconds = kSongSeconds;
    MelodeckTest::MusicServiceFixture service(options);
    Melodeck::ServiceAddress::SetBaseUrl(service.BaseUrl());
    Melodeck::AppStateConfiguration configuration;
    configuration.AppRoot = root.Path().string();
    AppState::Initialise(configuration);
    // No player listens: playback starts are nobody's business here.
    Melodeck::SetPlaybackHooks({[](const auto&, const auto&) {}, [](const auto&) {}, [](const auto&) {}});
    const auto client = MelodeckTest::SignInClient(service);
    AppState::SetCurrentAccount(client);

    std::vector<std::shared_ptr<Song>> songs;
    std::vector<std::string> addresses;
    const auto library = service.Library();
    for (const auto& entry : library.at("songs")) {
      auto song = std::make_shared<Song>();
      song->Id = entry.at("id").get<std::string>();
      addresses.push_back(client->GetStreamUrl(song->Id));
      songs.push_back(std::move(song));
    }

    double best = 1e9;
    double bestBaseline = 1e9;
    std::size_t bytes = 0;
    std::size_t baselineBytes = 0;
    for (int round = 0; round < kRounds; ++round) {
      best = std::min(best, WorkerSeconds(songs, bytes));
      bestBaseline = std::min(bestBaseline, BaselineSeconds(addresses, root.Path() / "baseline", baselineBytes));
    }
    if (bytes != baselineBytes) {
      std::fprintf(stderr, "bench download: the worker wrote %zu bytes, the baseline %zu\n", bytes, baselineBytes);
      return 1;
    }
    const double megabytes = static_cast<double>(bytes) / 1e6;
    Report("bytes", megabytes, "MB");
    Report("worker_rate", megabytes / best, "MB/s");
    Report("baseline_rate", megabytes / bestBaseline, "MB/s");
    std::printf("ratio download worker_time %.3f\n", best / bestBaseline);
    AppState::SetDownloadQueue(nullptr);
    AppState::ResetForTests();
    Melodeck::ServiceAddress::SetBaseUrl(std::nullopt);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench download: %s\n", error.what());
    return 1;
  }
}
