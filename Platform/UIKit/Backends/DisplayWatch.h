#pragma once
// Wakes the main queue when the window's connection to the display system
// has something to read (input, exposures, the clipboard's requests), so the
// SDL presenter is pumped at the end of that round instead of polling SDL
// from a timer while nothing happens.
//
// Its thread waits on the connection; when it becomes readable it posts a
// wake-up to the main queue and then waits for Drained() before it looks
// again, so one burst of input costs one round, however long the main
// thread takes to reach it. Made, used and destroyed on the main thread.

#include <SDL.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace UIKit::Backends {

class DisplayWatch {
 public:
  // A watch over `window`'s X11 connection; null where SDL drives another
  // display system (the presenter keeps its timer there).
  static std::unique_ptr<DisplayWatch> ForWindow(SDL_Window* window);

  // Stops and joins the thread.
  ~DisplayWatch();
  DisplayWatch(const DisplayWatch&) = delete;
  DisplayWatch& operator=(const DisplayWatch&) = delete;

  // Everything the connection held has been read (SDL's events pumped):
  // the thread may wait on it again.
  void Drained();

 private:
  DisplayWatch(int connection, int stopEvent);
  void Run();

  const int connection_;  // SDL's; not ours to close
  const int stopEvent_;   // an eventfd that ends the thread's wait
  std::mutex mutex_;
  std::condition_variable drained_;
  bool waitingForDrain_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace UIKit::Backends
