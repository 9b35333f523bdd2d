/*
 * Writes the key window to a PNG when the process gets SIGUSR1, and draws nothing otherwise. The
 * handler only sets a flag; a repeating 100 ms main-queue timer checks it, renders and logs the
 * outcome.
 */
#include "Platform/UIKit/Backends/HeadlessPresenter.h"

#include <atomic>
#include <csignal>
#include <cstdlib>

#include "Platform/Foundation/Log.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIView.h"

namespace UIKit::Backends {
namespace {

using namespace std::chrono_literals;

// Set by the signal handler and cleared by the timer; sig_atomic_t lets the handler write it.
volatile std::sig_atomic_t screenshotRequested = 0;

extern "C" void RequestScreenshot(int) { screenshotRequested = 1; }

}  // namespace

HeadlessPresenter::HeadlessPresenter() {
  UIView::SetAnimationsInterpolate(false);
  std::signal(SIGUSR1, RequestScreenshot);
  signalWatch_ = Foundation::NSTimer::ScheduledTimer(100ms, true, [this] {
    // Several signals within one tick give one screenshot.
    if (!screenshotRequested) return;
    screenshotRequested = 0;
    const auto path = ScreenshotPath();
    if (RenderToPng(path)) {
      Foundation::Log("Screen written to ", path.string());
    } else {
      Foundation::Log("Could not write the screen to ", path.string());
    }
  });
}

HeadlessPresenter::~HeadlessPresenter() {
  // Invalidated first, since the timer's closure holds this.
  signalWatch_->Invalidate();
  std::signal(SIGUSR1, SIG_DFL);
}

std::filesystem::path HeadlessPresenter::ScreenshotPath() {
  const char* path = std::getenv("MELODECK_SCREENSHOT");
  return path && *path ? std::filesystem::path(path) : std::filesystem::path("melodeck-screen.png");
}

bool HeadlessPresenter::RenderToPng(const std::filesystem::path& path) {
  UIWindow* window = UIWindow::KeyWindow();
  if (!window) return false;
  return renderer_.RenderToPng(*window, UIScreen::MainScreen().Scale(), path);
}

}  // namespace UIKit::Backends
