#include "Platform/Foundation/Log.h"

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
