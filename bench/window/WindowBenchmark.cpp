// bench/run window: the program as a desktop user has it, in a window of a
// private X display at scale 2, over a 100,000-song library, against the
// same program headless in the same run.
//
// Set up outside the measurement: an app root holding the library imported
// through the client, with the account stored. Each run is a child process
// of its own (the program's state is process-wide), starting the program
// (its application and delegate, as AppMain registers them) over that root:
//   rss_mb                the window process's resident memory on the songs
//                         tab, its rows shown and drawn in the window
//   cpu_per_audio_minute  the process's CPU time (every thread) while the
//                         first song plays on with the player screen shown,
//                         for 30 s of audio (the paced null sink), per
//                         minute of audio
//   cpu_vs_headless       that over the same 30 s headless (no window: the
//                         screens are not drawn)
// The window run and the headless run go side by side, each over its own
// copy of the root, so the whole benchmark ends within a minute on two
// cores; CPU time is counted per process, so the one does not bill the other.
// The window process must load no OpenGL, Mesa or LLVM library: the run
// fails when /proc/self/maps names one. Goals: rss_mb at most 85,
// cpu_per_audio_minute at most 0.6 s, cpu_vs_headless at most 1.3.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "Melodeck/Screens/Player/PlayerViewController.h"
#include "Melodeck/Screens/Root/iPhoneBaseViewController.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Foundation/NSTimer.h"
#include "Platform/UIKit/Backends/Presenter.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"
#include "bench/ImportedLibrary.h"
#include "bench/Timing.h"
#include "tests/Melodeck/App/EndToEndApp.h"
#include "tests/support/PrivateXServer.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using MelodeckBench::CpuSeconds;

constexpr std::uint32_t kSongs = 100'000;
constexpr auto kPlayed = 30s;

void Check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmRSS:") {
      long kilobytes = -1;
      status >> kilobytes;
      return kilobytes;
    }
  }
  return -1;
}

// The first library of OpenGL's software stack this process maps, if any.
std::string MappedOpenGlLibrary() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    for (const char* name : {"libGL", "libEGL", "libgallium", "mesa", "LLVM", "_dri.so"}) {
      if (line.find(name) != std::string::npos) return line.substr(line.find('/'));
    }
  }
  return {};
}

// Runs the main queue as the program runs it (its loop sleeps until the
// next timer or post) for `length`, then stops it, as quitting does; the
// program is ended after. The tests' pump, which looks again every
// millisecond, would bill the process for wake-ups the program never has.
void RunMainQueueFor(Foundation::Duration length) {
  Foundation::NSRunLoop& loop = Foundation::NSRunLoop::Main();
  const auto stop = Foundation::NSTimer::ScheduledTimer(length, false, [&loop] { loop.Stop(); });
  loop.Run();
}

struct Figures {
  double residentMb = 0;
  double cpuSeconds = 0;
};

// One start of the program in this (child) process; with `window`, on a
// private X display.
Figures Run(const fs::path& root, const std::string& serviceUrl, bool window) {
  std::unique_ptr<MelodeckTest::PrivateXServer> display;
  if (window) {
    display = std::make_unique<MelodeckTest::PrivateXServer>(640, 960);
    setenv("SDL_VIDEODRIVER", "x11", 1);
  }
  UIKit::UIScreen::MainScreen().SetScale(2);
  MelodeckTest::EndToEndApp app(root, serviceUrl);
  std::unique_ptr<UIKit::Backends::Presenter> presenter;
  if (window) {
    presenter = UIKit::Backends::OpenPresenter();
    Check(presenter->Name() == "sdl", "no window opened");
  }
  Check(app.ShowTab(MelodeckTest::EndToEndApp::Tab::Songs), "the songs tab did not show");
  auto& table = *app.Songs().TableView();
  Check(app.PumpUntil([&] { return MelodeckTest::RowCount(table) == static_cast<int>(kSongs); }, 120s),
        "the songs list did not show the library");
  // The rows drawn in the window (its timer draws on the main queue).
  app.PumpUntil([] { return false; }, 2s);
  Figures figures;
  figures.residentMb = static_cast<double>(ResidentKilobytes()) / 1024;

  const auto cells = table.VisibleCells();
  Check(!cells.empty(), "no song rows shown");
  app.Ui().Tap(*cells.front());
  app.Ui().Settle();
  const auto player = app.Root().Screens().Player;
  Check(player && app.Root().OuterNavigation()->TopViewController() == player.get(), "the player screen did not show");
  // Playing: the stream has begun (the first seconds of a start are not
  // what a user listens through).
  app.PumpUntil([] { return false; }, 3s);
  const double before = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  RunMainQueueFor(kPlayed);
  figures.cpuSeconds = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - before;
  if (window) {
    const std::string loaded = MappedOpenGlLibrary();
    Check(loaded.empty(), "the window process loaded " + loaded);
  }
  return figures;
}

// One run of `Run` in a child process of its own, its figures coming back
// through a pipe.
class ChildRun {
 public:
  ChildRun(const fs::path& root, const std::string& serviceUrl, bool window) : window_(window) {
    int pipeEnds[2];
    Check(pipe(pipeEnds) == 0, "cannot make a pipe");
    child_ = fork();
    Check(child_ >= 0, "cannot fork");
    if (child_ == 0) {
      close(pipeEnds[0]);
      int status = 1;
      try {
        const Figures figures = Run(root, serviceUrl, window);
        status = write(pipeEnds[1], &figures, sizeof figures) == sizeof figures ? 0 : 1;
      } catch (const std::exception& error) {
        std::fprintf(stderr, "bench window: %s\n", error.what());
      }
      std::_Exit(status);
    }
    close(pipeEnds[1]);
    figuresEnd_ = pipeEnds[0];
  }
  ChildRun(const ChildRun&) = delete;
  ChildRun& operator=(const ChildRun&) = delete;
  ~ChildRun() {
    Figures ignored;
    if (figuresEnd_ >= 0) Collect(ignored);
  }

  // Waits for the child; its figures. Throws when it failed.
  Figures Finish() {
    Figures figures;
    Check(Collect(figures), window_ ? "the window run failed" : "the headless run failed");
    return figures;
  }

 private:
  bool Collect(Figures& figures) {
    const bool read = ::read(figuresEnd_, &figures, sizeof figures) == sizeof figures;
    close(figuresEnd_);
    figuresEnd_ = -1;
    int status = 0;
    waitpid(child_, &status, 0);
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  bool window_;
  pid_t child_ = -1;
  int figuresEnd_ = -1;
};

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
    const Folder folder{fs::temp_directory_path() / ("melodeck-bench-window-" + std::to_string(getpid()))};
    const fs::path root = folder.path / "root";
    fs::create_directories(root);
    auto options = MelodeckTest::MusicServiceOptions::Demo(kSongs);
    options.PageSize = 10'000;
    MelodeckTest::MusicServiceFixture service(options);
    MelodeckBench::ImportLibrary(root, service, kSongs);
    setenv("MELODECK_AUDIO", "null", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");

    // Each run writes its root (settings, song cache, the launch count), so
    // each has a copy of its own.
    const fs::path windowRoot = folder.path / "window", headlessRoot = folder.path / "headless";
    fs::copy(root, windowRoot, fs::copy_options::recursive);
    fs::copy(root, headlessRoot, fs::copy_options::recursive);
    ChildRun windowRun(windowRoot, service.BaseUrl(), true);
    ChildRun headlessRun(headlessRoot, service.BaseUrl(), false);
    const Figures shown = windowRun.Finish();
    const Figures headless = headlessRun.Finish();
    const double perMinute = 60.0 / std::chrono::duration<double>(kPlayed).count();
    std::printf("bench window rss_mb %.1f MB\n", shown.residentMb);
    std::printf("bench window cpu_per_audio_minute %.2f s\n", shown.cpuSeconds * perMinute);
    std::printf("bench window headless_cpu_per_audio_minute %.2f s\n", headless.cpuSeconds * perMinute);
    std::printf("ratio window cpu_vs_headless %.3f\n", shown.cpuSeconds / headless.cpuSeconds);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench window: %s\n", error.what());
    return 1;
  }
}
