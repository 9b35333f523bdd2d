/*
 * Starts a private Xvfb in a child process and learns its display number through a pipe passed
 * with -displayfd. It then points DISPLAY at that display until destruction restores the earlier
 * value. RunXClient runs a shell command through popen and collects its standard output.
 */
#include "tests/support/PrivateXServer.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace MelodeckTest {

PrivateXServer::PrivateXServer(int width, int height) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error("no pipe for Xvfb");
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const std::string fd = std::to_string(pipeEnds[1]);
  pid_ = fork();
  if (pid_ == 0) {
    close(pipeEnds[0]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", screen.c_str(), nullptr);
    // This runs only when exec fails; _exit skips the forked copy's atexit handlers and stdio
    // flushes.
    _exit(127);
  }
  // The parent drops its write end, so if Xvfb dies the read sees end of file instead of waiting
  // out the 30 s poll.
  close(pipeEnds[1]);
  if (pid_ < 0) {
    close(pipeEnds[0]);
    throw std::runtime_error("Xvfb could not be started");
  }
  // Xvfb writes the display number once it accepts clients.
  std::string number;
  pollfd readable{pipeEnds[0], POLLIN, 0};
  char c;
  while (poll(&readable, 1, 30'000) == 1 && read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipeEnds[0]);
  // The number is empty on a poll timeout, on a closed pipe or on a newline read first; Xvfb is
  // then killed and reaped.
  if (number.empty()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    throw std::runtime_error("Xvfb did not start");
  }
  display_ = ":" + number;
  // The old DISPLAY is saved so the destructor can restore it, or unset it if there was none.
  if (const char* previous = std::getenv("DISPLAY")) previousDisplay_ = previous;
  setenv("DISPLAY", display_.c_str(), 1);
}

PrivateXServer::~PrivateXServer() {
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  if (previousDisplay_) {
    setenv("DISPLAY", previousDisplay_->c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
}

std::string RunXClient(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("could not run " + command);
  std::string output;
  std::array<char, 256> buffer;
  while (std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
  // Any non-zero wait status, including death by a signal, throws and discards the output.
  if (pclose(pipe) != 0) throw std::runtime_error("failed: " + command);
  return output;
}

}  // namespace MelodeckTest
