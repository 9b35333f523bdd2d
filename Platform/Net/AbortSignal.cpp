#include "Platform/Net/AbortSignal.h"

#include <algorithm>

#include "Platform/Net/CurlLibrary.h"

namespace Net {

void AbortSignal::Abort() noexcept {
  aborted_.store(true, std::memory_order_release);
  std::lock_guard lock(mutex_);
  // curl_multi_wakeup may be called from any thread; the lock keeps the
  // handle alive, as Unwatch waits for it before the handle is cleaned up.
  // A watched handle means libcurl is loaded, so Get() cannot throw here.
  if (watched_.empty()) return;
  const CurlLibrary& curl = CurlLibrary::Get();
  for (CURLM* multi : watched_) curl.MultiWakeup(multi);
}

void AbortSignal::Watch(CURLM* multi) {
  std::lock_guard lock(mutex_);
  watched_.push_back(multi);
}

void AbortSignal::Unwatch(CURLM* multi) noexcept {
  std::lock_guard lock(mutex_);
  std::erase(watched_, multi);
}

}  // namespace Net
