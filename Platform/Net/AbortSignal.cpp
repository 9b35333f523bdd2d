#include "Platform/Net/AbortSignal.h"

#include <algorithm>

#include "Platform/Net/CurlLibrary.h"

namespace Net {

void AbortSignal::Abort() noexcept {
  // Once only, so that signals forwarding to each other end.
  if (aborted_.exchange(true, std::memory_order_acq_rel)) return;
  std::vector<std::weak_ptr<AbortSignal>> forwarded;
  {
    std::lock_guard lock(mutex_);
    forwarded.swap(forwarded_);
    // curl_multi_wakeup may be called from any thread; the lock keeps the
    // handle alive, as Unwatch waits for it before the handle is cleaned up.
    // A watched handle means libcurl is loaded, so Get() cannot throw here.
    if (!watched_.empty()) {
      const CurlLibrary& curl = CurlLibrary::Get();
      for (CURLM* multi : watched_) curl.MultiWakeup(multi);
    }
  }
  // Without the lock: the other signal takes its own.
  for (const auto& weak : forwarded) {
    if (const auto other = weak.lock()) other->Abort();
  }
}

void AbortSignal::Forward(const std::shared_ptr<AbortSignal>& other) {
  if (!other) return;
  {
    std::lock_guard lock(mutex_);
    // An abort sets the flag before it takes the lock: one seen here fires
    // without this list, one not seen yet finds `other` in it.
    if (!Aborted()) {
      std::erase_if(forwarded_, [](const std::weak_ptr<AbortSignal>& weak) { return weak.expired(); });
      forwarded_.push_back(other);
      return;
    }
  }
  other->Abort();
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
