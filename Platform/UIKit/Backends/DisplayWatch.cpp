#include "Platform/UIKit/Backends/DisplayWatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

// Xlib's names (None, Bool, Window...) stay in this file.
#include <SDL_syswm.h>

#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Foundation/SharedLibrary.h"
#include "Platform/Foundation/ThreadName.h"

namespace UIKit::Backends {
namespace {

// The one SDL function the watch needs, loaded as the presenter loads the
// others (the library is open by then). Main thread only.
struct SdlWindowInfo {
  Foundation::SharedLibrary library{"libSDL2-2.0.so.0"};
  FOUNDATION_LIBRARY_FUNCTION(SDL_, GetWindowWMInfo);
};

}  // namespace

std::unique_ptr<DisplayWatch> DisplayWatch::ForWindow(SDL_Window* window) {
  static SdlWindowInfo* const sdl = new SdlWindowInfo;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !sdl->GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  const int connection = ConnectionNumber(info.info.x11.display);
  const int stopEvent = eventfd(0, EFD_CLOEXEC);
  if (connection < 0 || stopEvent < 0) {
    if (stopEvent >= 0) close(stopEvent);
    return nullptr;
  }
  return std::unique_ptr<DisplayWatch>(new DisplayWatch(connection, stopEvent));
}

DisplayWatch::DisplayWatch(int connection, int stopEvent)
    : connection_(connection), stopEvent_(stopEvent), thread_([this] { Run(); }) {}

DisplayWatch::~DisplayWatch() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  drained_.notify_all();
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = write(stopEvent_, &one, sizeof one);
  thread_.join();
  close(stopEvent_);
}

void DisplayWatch::Pumping() {
  std::lock_guard lock(mutex_);
  pumping_ = true;
}

void DisplayWatch::Drained() {
  {
    std::lock_guard lock(mutex_);
    waitingForDrain_ = false;
    pumping_ = false;
  }
  drained_.notify_all();
}

void DisplayWatch::Run() {
  Foundation::NameThisThread("display");
  for (;;) {
    pollfd watched[] = {{connection_, POLLIN, 0}, {stopEvent_, POLLIN, 0}};
    if (poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;  // a signal: look again
      return;
    }
    if (watched[1].revents != 0) return;
    if ((watched[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;  // the display went away
    std::unique_lock lock(mutex_);
    if (stopping_) return;
    if (pumping_) {
      // The pump reads it (a reply it waits for, events it handles before
      // it ends); whatever it leaves shows readable again after.
      drained_.wait(lock, [this] { return !pumping_ || stopping_; });
      if (stopping_) return;
      continue;
    }
    waitingForDrain_ = true;
    readable_.store(true);
    // Nothing to run: the round it wakes ends in the presenter's pump.
    Foundation::NSRunLoop::Main().InvokeAsync([] {});
    drained_.wait(lock, [this] { return !waitingForDrain_ || stopping_; });
    if (stopping_) return;
  }
}

}  // namespace UIKit::Backends
