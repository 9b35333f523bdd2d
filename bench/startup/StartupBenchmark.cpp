// bench/run startup: a new process to the first rendered songs list.
//
// Set up outside the timing: an app root whose database holds a 100,000-song
// demo library imported through the client (in a child process of this
// one), with the account stored; then the service stalls every request, so
// no start can wait for a reply.
//
//   first_frame_ms  ours: `melodeck` headless at scale 2 with the start-up
//                   measurement switch, from spawning it to its line about
//                   the first frame that shows song rows (median of 11)
//   rss_mb          its resident memory at that frame (median)
//   baseline_ms     a small program that opens the same database with
//                   SQLite, runs the same SELECTs, sorts and groups with the
//                   same collation and renders one static table screen of
//                   the songs' first rows at scale 2 to PNG (median of 11)
//   ratio           first_frame_ms over baseline_ms
// The two take turns, one round each at a time. Goals: ratio at most 1.5,
// first frame under 300 ms, rss under 80 MB.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/ImportedLibrary.h"
#include "bench/Timing.h"
#include "tests/support/MusicServiceFixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using MelodeckBench::Clock;
using MelodeckBench::Median;
using MelodeckBench::Milliseconds;

constexpr std::uint32_t kSongs = 100'000;
constexpr int kRounds = 11;

void Check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

// This process's environment without a display, with `extra` added.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry; ++entry) {
    const std::string variable = *entry;
    if (variable.starts_with("DISPLAY=") || variable.starts_with("WAYLAND_DISPLAY=")) continue;
    variables.push_back(variable);
  }
  variables.insert(variables.end(), extra.begin(), extra.end());
  return variables;
}

struct Round {
  double milliseconds = 0;
  std::string line;  // the line that ended the timing
};

// Spawns `argv` with `env` and times it until it prints a line starting
// with `marker`. Then, with `kill`, ends it with SIGKILL (the program's own
// stop waits for its stalled art downloads to time out, half a minute a
// round); otherwise waits for its end (SIGKILL after 30 s).
Round Time(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& marker,
           bool kill = false) {
  int out[2];
  Check(pipe2(out, O_CLOEXEC) == 0, "cannot make a pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args, vars;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  for (const auto& var : env) vars.push_back(const_cast<char*>(var.c_str()));
  vars.push_back(nullptr);
  pid_t pid = 0;
  const auto start = Clock::now();
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), vars.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  Check(spawned == 0, "cannot start " + argv[0]);
  Round round;
  std::string pending;
  char buffer[4096];
  bool seen = false;
  while (!seen) {
    const ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t end; !seen && (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      if (pending.compare(0, marker.size(), marker) == 0) {
        round.milliseconds = Milliseconds(Clock::now() - start);
        round.line = pending.substr(0, end);
        seen = true;
      }
    }
  }
  close(out[0]);
  int status = 0;
  if (kill && seen) {
    ::kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return round;
  }
  const auto giveUp = Clock::now() + std::chrono::seconds(30);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > giveUp) {
      ::kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      throw std::runtime_error(argv[0] + " did not end");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  Check(seen, argv[0] + " never printed its line");
  Check(WIFEXITED(status) && WEXITSTATUS(status) == 0, argv[0] + " failed");
  return round;
}

// The resident memory in the measurement's line "first-frame ms MS rss_kb KB", in MB.
double ResidentMegabytes(const std::string& line) {
  const auto at = line.find("rss_kb ");
  Check(at != std::string::npos, "no resident memory in: " + line);
  return std::stod(line.substr(at + 7)) / 1024;
}

// Removes the benchmark's folder however main ends.
struct Folder {
  fs::path path;
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

}  // namespace

int main() {
  try {
    const Folder folder{fs::temp_directory_path() / ("melodeck-bench-startup-" + std::to_string(getpid()))};
    const fs::path root = folder.path / "root";
    fs::create_directories(root);
    auto options = MelodeckTest::MusicServiceOptions::Demo(kSongs);
    options.PageSize = 10'000;
    MelodeckTest::MusicServiceFixture service(options);
    MelodeckBench::ImportLibrary(root, service, kSongs);
    service.AddFault("stall");

    fs::path database;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (entry.path().filename() == "melodeck-lib.db") database = entry.path();
    }
    Check(!database.empty(), "no library database under the app root");
    const std::vector<std::string> ours = {MELODECK_BINARY};
    const std::vector<std::string> oursEnv = Environment({"MELODECK_HOME=" + root.string(),
                                                          "MELODECK_SERVICE_URL=" + service.BaseUrl(),
                                                          "MELODECK_FIRST_FRAME=" + (folder.path / "ours.png").string(),
                                                          "MELODECK_SCREEN_SCALE=2", "MELODECK_AUDIO=null"});
    const std::vector<std::string> baseline = {STARTUP_BASELINE_BINARY, database.string(),
                                               (folder.path / "baseline.png").string()};
    const std::vector<std::string> baselineEnv = Environment({});

    // One round of each not counted: the files come into the page cache.
    Time(ours, oursEnv, "first-frame ", true);
    Time(baseline, baselineEnv, "baseline-frame");
    std::vector<double> oursMs, baselineMs, residentMb;
    for (int round = 0; round < kRounds; ++round) {
      const Round our = Time(ours, oursEnv, "first-frame ", true);
      oursMs.push_back(our.milliseconds);
      residentMb.push_back(ResidentMegabytes(our.line));
      baselineMs.push_back(Time(baseline, baselineEnv, "baseline-frame").milliseconds);
    }
    const double first = Median(oursMs), base = Median(baselineMs);
    std::printf("bench startup first_frame_ms %.1f ms\n", first);
    std::printf("bench startup baseline_ms %.1f ms\n", base);
    std::printf("bench startup rss_mb %.1f MB\n", Median(residentMb));
    std::printf("ratio startup first_frame %.3f\n", first / base);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench startup: %s\n", error.what());
    return 1;
  }
}
