#pragma once
// A virtual X display of the test's own (Xvfb on a display number it picks
// itself), for what only a real window shows: the test sets DISPLAY to it
// for its lifetime, and X clients it runs (xdotool, xclip) send their input
// and read the clipboard through this server. The destructor stops the
// server and restores DISPLAY. Throws std::runtime_error when Xvfb does not
// start within 30 s. One per process at a time.

#include <sys/types.h>

#include <optional>
#include <string>

namespace MelodeckTest {

class PrivateXServer {
 public:
  // `width` x `height` pixels, 24-bit.
  PrivateXServer(int width, int height);
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  // ":N".
  const std::string& Display() const noexcept { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::optional<std::string> previousDisplay_;
};

// Runs an X client's command line (through the shell: the test's own
// constants) on the current DISPLAY and returns what it printed on standard
// output; throws std::runtime_error when it cannot run or exits non-zero.
std::string RunXClient(const std::string& command);

}  // namespace MelodeckTest
