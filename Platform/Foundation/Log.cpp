#include "Platform/Foundation/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

namespace Foundation {
namespace {
std::mutex logMutex;
std::atomic<LogObserver> observer{nullptr};
}  // namespace

void WriteLogLine(std::string_view line) noexcept {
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
