// bench/run service: how fast tools/music-service starts and pages out a
// large library.
//
//   demo200_start      wall time from launch to listening of --demo 200, on a
//                      data folder that already holds its song files (goal < 2 s)
//   page_out_cpu       CPU time the service spends to page out a 100,000-song
//                      demo library at 10,000 songs per page, read from
//                      /proc/PID/stat (goal < 3 s)
//   baseline_dump_cpu  CPU time nlohmann-json takes to serialize the same pages
//                      in this process; the ratio is page_out_cpu over it

#include <httplib.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Melodeck/Service/ServiceProtocol.h"
#include "tests/support/MusicServiceFixture.h"

namespace {

namespace P = Melodeck::Protocol;
using nlohmann::json;
using MelodeckTest::MusicServiceFixture;
using MelodeckTest::MusicServiceOptions;

// User plus system CPU seconds of process `pid` so far.
double ProcessCpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  std::istringstream fields(text.substr(text.rfind(')') + 2));  // the command name may hold spaces
  std::string field;
  unsigned long long user = 0;
  unsigned long long system = 0;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14) user = std::stoull(field);
    if (index == 15) {
      system = std::stoull(field);
      break;
    }
  }
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double OwnCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void Report(const char* metric, double value, const char* unit) {
  std::printf("bench service %s %.3f %s\n", metric, value, unit);
}

double StartSeconds() {
  { MusicServiceFixture warmUp(MusicServiceOptions::Demo(200)); }  // makes the song files if missing
  const auto start = std::chrono::steady_clock::now();
  MusicServiceFixture service(MusicServiceOptions::Demo(200));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  Report("demo200_start", StartSeconds(), "s");

  auto options = MusicServiceOptions::Demo(100'000);
  options.PageSize = 10'000;
  MusicServiceFixture service(options);
  const auto session = service.SignIn();
  httplib::Client http("127.0.0.1", service.Port());
  http.set_read_timeout(120);

  std::vector<std::string> pages;
  json value = json::object();
  std::size_t songs = 0;
  const double before = ProcessCpuSeconds(service.Pid());
  while (true) {
    const std::string body = std::string(P::FormValueField) + "=" + MelodeckTest::FormEncode(value.dump());
    const auto reply = http.Post(std::string(P::LibraryPagePath) + session.SessionToken, body,
                                 "application/x-www-form-urlencoded");
    if (!reply || reply->status != 200) {
      std::fprintf(stderr, "bench service: a page failed\n");
      return 1;
    }
    pages.push_back(reply->body);
    const json page = json::parse(pages.back());
    songs += page.at(P::ItemsMember).size();
    if (!page.contains(P::ContinuationMember)) break;
    value = {{P::ContinuationMember, page.at(P::ContinuationMember)}};
  }
  const double serviceCpu = ProcessCpuSeconds(service.Pid()) - before;
  if (songs != 100'000) {
    std::fprintf(stderr, "bench service: paged out %zu songs, not 100000\n", songs);
    return 1;
  }

  std::vector<json> parsed;
  for (const auto& page : pages) parsed.push_back(json::parse(page));
  const double dumpStart = OwnCpuSeconds();
  std::size_t bytes = 0;
  for (const auto& page : parsed) bytes += page.dump().size();
  const double baselineCpu = OwnCpuSeconds() - dumpStart;

  Report("page_out_cpu", serviceCpu, "s");
  Report("baseline_dump_cpu", baselineCpu, "s");
  Report("page_bytes", static_cast<double>(bytes) / 1e6, "MB");
  std::printf("ratio service page_out_cpu %.3f\n", serviceCpu / baselineCpu);
  return 0;
}
