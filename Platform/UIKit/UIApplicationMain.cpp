/*
 * Runs the program's main loop: it adopts the calling thread for the main run loop, opens the
 * presenter, launches the application and runs the loop until it stops. SIGINT and SIGTERM only
 * set a flag; a repeating 100 ms timer on the loop reads it and stops the loop, so stopping
 * happens on the main thread. Afterwards the default signal handling comes back, the delegate
 * hears WillTerminate and the session bus is stopped.
 */
#include <atomic>
#include <csignal>
#include <cstdlib>

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Foundation/NSTimer.h"
#include "Platform/Foundation/SessionBus.h"
#include "Platform/UIKit/Backends/Presenter.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIScreen.h"

namespace UIKit {
namespace {

using namespace std::chrono_literals;

// volatile sig_atomic_t is the type a signal handler may write portably.
volatile std::sig_atomic_t stopRequested = 0;

extern "C" void RequestStop(int) { stopRequested = 1; }

// MELODECK_SCREEN_SCALE=2 draws at the double scale.
void ApplyScreenScale() {
  // Unset or empty leaves the screen's scale as it is.
  if (const char* scale = std::getenv("MELODECK_SCREEN_SCALE"); scale && *scale) {
    UIScreen::MainScreen().SetScale(std::atof(scale));
  }
}

}  // namespace

int UIApplicationMain(int, char**, std::string_view principalClassName, std::string_view delegateClassName) {
  Foundation::NSRunLoop& loop = Foundation::NSRunLoop::Main();
  loop.AdoptCurrentThread();
  ApplyScreenScale();
  // The presenter first: it decides whether animations move.
  const std::unique_ptr<Backends::Presenter> presenter = Backends::OpenPresenter();
  const std::shared_ptr<UIApplication> application = UIApplication::Launch(principalClassName, delegateClassName);
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  const auto stopWatch = Foundation::NSTimer::ScheduledTimer(100ms, true, [&loop] {
    if (stopRequested) loop.Stop();
  });
  loop.Run();
  stopWatch->Invalidate();
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  if (const auto& delegate = application->Delegate()) delegate->WillTerminate(*application);
  // After the delegate: what it withdrew from the desktop goes out first.
  Foundation::SessionBus::Shared().Stop();
  return 0;
}

}  // namespace UIKit
