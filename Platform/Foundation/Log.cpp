#include "Platform/Foundation/Log.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <new>
#include <string>

namespace Foundation {
namespace {
std::mutex logMutex;
std::atomic<LogObserver> observer{nullptr};
}  // namespace

namespace {

bool IsControl(unsigned char c) noexcept { return c < 0x20 || c == 0x7F; }

// `line` with every control character written as \xHH, so that outside text
// in it (a song title, a request path) can neither end the line nor forge
// the next one.
std::string Escaped(std::string_view line) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string escaped;
  escaped.reserve(line.size() + 8);
  for (const char c : line) {
    const auto u = static_cast<unsigned char>(c);
    if (!IsControl(u)) {
      escaped.push_back(c);
      continue;
    }
    escaped.append("\\x");
    escaped.push_back(kHex[u >> 4]);
    escaped.push_back(kHex[u & 0xF]);
  }
  return escaped;
}

// Holds SIGPIPE back from this thread while a line is written: standard error
// may be a pipe whose reader has gone, and a lost log line must not end the
// process. A SIGPIPE the write raised is taken back before the mask returns;
// one that was already pending stays for its owner.
class PipeSignalHeld {
 public:
  PipeSignalHeld() noexcept {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
  }
  ~PipeSignalHeld() {
    sigset_t pending;
    sigpending(&pending);
    if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
      const timespec now{};
      sigtimedwait(&pipe_, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  PipeSignalHeld(const PipeSignalHeld&) = delete;
  PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

 private:
  sigset_t pipe_;
  sigset_t previous_;
  bool wasPending_ = false;
};

}  // namespace

void WriteLogLine(std::string_view text) noexcept {
  std::string escaped;
  std::string_view line = text;
  if (std::any_of(text.begin(), text.end(), [](char c) { return IsControl(static_cast<unsigned char>(c)); })) {
    try {
      escaped = Escaped(text);
      line = escaped;
    } catch (const std::bad_alloc&) {
      line = "(a log line with control characters, not written: out of memory)";
    }
  }
  std::lock_guard lock(logMutex);
  const PipeSignalHeld pipeSignalHeld;
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  if (auto* watch = observer.load()) watch(line);
}

void SetLogObserver(LogObserver newObserver) noexcept {
  std::lock_guard lock(logMutex);
  observer.store(newObserver);
}

}  // namespace Foundation
