#pragma once
// Wakes the main queue when the window's connection to the display system
// has something to read (input, exposures, the clipboard's requests), so the
// SDL presenter is pumped at the end of that round instead of polling SDL
// from a timer while nothing happens.
//
// Its thread waits on the connection; when it becomes readable it posts a
// wake-up to the main queue and then waits for Drained() before it looks
// again, so one burst of input costs one round, however long the main
// thread takes to reach it. While the presenter itself talks to the display
// (between Pumping() and Drained(): a frame's update waits for the display's
// reply there) what arrives is read by that pump, so nothing is posted for
// it: the watch waits for Drained() and looks again, and posts only for what
// the pump left unread. Made, used and destroyed on the main thread.

#include <SDL.h>

#include <atomic>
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

  // Whether the connection was seen readable since the last call (the
  // wake-up posted for it); clears that.
  bool TakeReadable() noexcept { return readable_.exchange(false); }
  // The main thread starts reading the connection (SDL's events, a frame's
  // update and its reply); Drained() ends that.
  void Pumping();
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
  bool pumping_ = false;  // between Pumping() and Drained()
  std::atomic<bool> readable_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace UIKit::Backends
