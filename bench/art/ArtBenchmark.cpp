// bench/run art: how fast the album-art loader fills a screenful of rows a
// thousand times over, cold from the music service and warm from its cache
// files.
//
//   cold_ms           1,000 distinct covers (the demo library's albums at
//                     thumbnail sizes from 60 pixels up) requested through AlbumArtLoader, until
//                     every listener has been told, on an empty cache folder
//   baseline_cold_ms  libcurl fetching the same addresses, six transfers at a
//                     time on one multi handle, each body decoded by
//                     CGImageSource
//   warm_ms           a fresh loader answering the same 1,000 requests from
//                     its cache files
//   baseline_warm_ms  the same files read and decoded
//   ratio cold / warm ours over the baseline (goals: 1.5 and 1.3)
//
// Each side runs three rounds, alternating; the best round of each counts,
// as the machine is shared.

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "Melodeck/Records/Album.h"
#include "Melodeck/Core/ServiceAddress.h"
#include "Melodeck/Screens/Shared/AlbumArtLoader.h"
#include "Platform/CoreGraphics/CGImageSource.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "TableDialog/Md5Hex.h"
#include "bench/Timing.h"
#include "tests/support/MusicServiceFixture.h"
#include "tests/support/TempAppRoot.h"

namespace {

using MelodeckBench::Clock;
using MelodeckBench::Milliseconds;

constexpr std::size_t kCovers = 1000;
constexpr int kSmallestSize = 60;
constexpr int kRounds = 3;
constexpr long kParallel = 6;

void Report(const char* metric, double value, const char* unit) {
  std::printf("bench art %s %.3f %s\n", metric, value, unit);
}

// Distinct cover addresses: each album with art at one size, then the next.
std::vector<std::string> CoverAddresses(const MelodeckTest::MusicServiceFixture& service) {
  std::vector<std::string> arts;
  const auto library = service.Library();
  for (const auto& song : library.at("songs")) {
    const std::string art = song.value("art_url", "");
    if (!art.empty() && std::find(arts.begin(), arts.end(), art) == arts.end()) arts.push_back(art);
  }
  std::vector<std::string> addresses;
  if (arts.empty()) throw std::runtime_error("the demo library has no covers");
  for (int size = kSmallestSize; addresses.size() < kCovers; ++size) {
    for (const auto& art : arts) {
      if (addresses.size() == kCovers) break;
      Melodeck::Album album;
      album.ArtUrl = art;
      addresses.push_back(album.GetArtUrl(size));
    }
  }
  return addresses;
}

class CountingListener : public Melodeck::IAlbumArtListener {
 public:
  void UpdatedImage(const std::string&) override { ++told; }
  std::size_t told = 0;
};

double LoaderCold(const std::vector<std::string>& addresses) {
  std::filesystem::remove_all(Melodeck::AlbumArtLoader::CacheFolder());
  Melodeck::AlbumArtLoader loader;
  auto listener = std::make_shared<CountingListener>();
  const auto start = Clock::now();
  for (const auto& address : addresses) loader.RequestImage(address, listener);
  if (!Foundation::NSRunLoop::Main().RunUntil([&] { return listener->told == addresses.size(); },
                                              std::chrono::seconds(120))) {
    throw std::runtime_error("the loader did not deliver every cover");
  }
  return Milliseconds(Clock::now() - start);
}

double LoaderWarm(const std::vector<std::string>& addresses) {
  Melodeck::AlbumArtLoader loader;
  auto listener = std::make_shared<CountingListener>();
  const auto start = Clock::now();
  for (const auto& address : addresses) {
    if (!loader.RequestImage(address, listener)) throw std::runtime_error("a cover was not on disk");
  }
  return Milliseconds(Clock::now() - start);
}

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

double CurlCold(const std::vector<std::string>& addresses) {
  CURLM* multi = curl_multi_init();
  curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, kParallel);
  std::vector<std::string> bodies(addresses.size());
  std::size_t next = 0;
  std::size_t done = 0;
  std::size_t decoded = 0;
  const auto add = [&] {
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, addresses[next].c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bodies[next]);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &bodies[next]);
    curl_multi_add_handle(multi, easy);
    ++next;
  };
  const auto start = Clock::now();
  while (next < addresses.size() && next < static_cast<std::size_t>(kParallel)) add();
  while (done < addresses.size()) {
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      std::string* body = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &body);
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(body->data());
      if (CoreGraphics::CGImageSource::CreateImage(std::span(bytes, body->size()))) ++decoded;
      ++done;
      curl_multi_remove_handle(multi, message->easy_handle);
      curl_easy_cleanup(message->easy_handle);
      if (next < addresses.size()) add();
    }
    if (done < addresses.size()) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
  }
  const double elapsed = Milliseconds(Clock::now() - start);
  curl_multi_cleanup(multi);
  if (decoded != addresses.size()) throw std::runtime_error("the baseline missed covers");
  return elapsed;
}

double FilesWarm(const std::vector<std::string>& addresses) {
  const auto folder = Melodeck::AlbumArtLoader::CacheFolder();
  std::size_t decoded = 0;
  const auto start = Clock::now();
  for (const auto& address : addresses) {
    std::ifstream in(folder / TableDialog::Md5Hex(address), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (CoreGraphics::CGImageSource::CreateImage(bytes)) ++decoded;
  }
  const double elapsed = Milliseconds(Clock::now() - start);
  if (decoded != addresses.size()) throw std::runtime_error("the warm baseline missed covers");
  return elapsed;
}

}  // namespace

int main() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  MelodeckTest::TempAppRoot root;
  MelodeckTest::MusicServiceFixture service(MelodeckTest::MusicServiceOptions::Demo(400));
  Melodeck::ServiceAddress::SetBaseUrl(std::string_view(service.BaseUrl()));  // art comes from the service only
  const auto addresses = CoverAddresses(service);
  double cold = 1e300, baselineCold = 1e300, warm = 1e300, baselineWarm = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    baselineCold = std::min(baselineCold, CurlCold(addresses));
    cold = std::min(cold, LoaderCold(addresses));
  }
  for (int round = 0; round < kRounds; ++round) {
    baselineWarm = std::min(baselineWarm, FilesWarm(addresses));
    warm = std::min(warm, LoaderWarm(addresses));
  }
  Report("cold_ms", cold, "ms");
  Report("baseline_cold_ms", baselineCold, "ms");
  Report("warm_ms", warm, "ms");
  Report("baseline_warm_ms", baselineWarm, "ms");
  std::printf("ratio art cold %.3f\n", cold / baselineCold);
  std::printf("ratio art warm %.3f\n", warm / baselineWarm);
  curl_global_cleanup();
  return 0;
}
