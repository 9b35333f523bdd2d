#include "Melodeck/App/FirstFrameProbe.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "Melodeck/Screens/Lists/BaseViewController.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"

namespace Melodeck {
namespace {

using namespace std::chrono_literals;

// Milliseconds since this process began: the kernel's start time (clock
// ticks since boot) against the boot-time clock; -1 when unreadable.
double MillisecondsSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string line;
  if (!std::getline(stat, line)) return -1;
  // The command name (field 2) may hold spaces; the fields after it do not.
  const auto nameEnd = line.rfind(')');
  if (nameEnd == std::string::npos) return -1;
  std::istringstream fields(line.substr(nameEnd + 2));
  std::string field;
  // Field 3 (state) is the first after the name; the start time is field 22.
  for (int index = 3; index < 22 && fields >> field; ++index) {
  }
  unsigned long long startTicks = 0;
  if (!(fields >> startTicks)) return -1;
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
  return nowMs - static_cast<double>(startTicks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The resident set in KiB; -1 when unreadable.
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

}  // namespace

std::filesystem::path FirstFrameProbe::RequestedPath() {
  const char* path = std::getenv(kVariable);
  return path ? std::filesystem::path(path) : std::filesystem::path();
}

FirstFrameProbe::FirstFrameProbe(std::filesystem::path png, std::shared_ptr<BaseViewController> songs)
    : png_(std::move(png)), songs_(songs) {
  // Often enough that the wait adds little to the measured time.
  watch_ = Foundation::NSTimer::ScheduledTimer(2ms, true, [this] { Check(); });
}

FirstFrameProbe::~FirstFrameProbe() {
  if (watch_) watch_->Invalidate();
}

bool FirstFrameProbe::ShowsSongRows() const {
  const auto songs = songs_.lock();
  if (!songs || !songs->Loaded() || songs->LoadingScreen()) return false;
  const auto table = songs->TableView();
  for (int section = 0; section < table->NumberOfSections(); ++section) {
    if (table->NumberOfRowsInSection(section) > 0) return true;
  }
  return false;
}

void FirstFrameProbe::Check() {
  if (!ShowsSongRows()) return;
  UIKit::UIWindow* window = UIKit::UIWindow::KeyWindow();
  if (!window) return;
  watch_->Invalidate();
  // The image shares the renderer's frame, which nothing draws again.
  const auto frame = CoreGraphics::CGImage::FromSurface(renderer_.Render(*window, UIKit::UIScreen::MainScreen().Scale()));
  const double milliseconds = MillisecondsSinceProcessStart();
  if (!frame || !frame->WritePng(png_)) Foundation::Log("First frame not written to ", png_.string());
  std::cout << "first-frame ms " << milliseconds << " rss_kb " << ResidentKilobytes() << std::endl;
  Foundation::NSRunLoop::Main().Stop();
}

}  // namespace Melodeck
