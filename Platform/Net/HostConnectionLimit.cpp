/*
 * Counts connections per host under one mutex and hands out places as move-only Slot tokens.
 * Acquire raises the host's count or waits on freed_. Each Slot calls the private Release when
 * destroyed or overwritten, which lowers the count and wakes waiters. SetLimit also wakes every
 * waiter, so a raised limit takes effect at once.
 */
#include "Platform/Net/HostConnectionLimit.h"

#include <chrono>
#include <utility>

#include "Platform/Net/AbortSignal.h"
#include "Platform/Net/HttpException.h"

namespace Net {
namespace {

// How often a waiting transfer looks at its abort signal and the clock.
constexpr std::chrono::milliseconds kWaitSlice{100};

}  // namespace

// The source is left empty, so only one Slot gives the place back.
HostConnectionLimit::Slot::Slot(Slot&& other) noexcept
    : owner_(std::exchange(other.owner_, nullptr)), host_(std::move(other.host_)) {}

HostConnectionLimit::Slot& HostConnectionLimit::Slot::operator=(Slot&& other) noexcept {
  if (this != &other) {
    // The place this slot already holds is given back before it takes the other's.
    Release();
    owner_ = std::exchange(other.owner_, nullptr);
    host_ = std::move(other.host_);
  }
  return *this;
}

HostConnectionLimit::Slot::~Slot() { Release(); }

void HostConnectionLimit::Slot::Release() noexcept {
  if (owner_ != nullptr) std::exchange(owner_, nullptr)->Release(host_);
}

HostConnectionLimit& HostConnectionLimit::Process() {
  static HostConnectionLimit limit;
  return limit;
}

void HostConnectionLimit::SetLimit(int perHost) noexcept {
  {
    const std::lock_guard lock(mutex_);
    // A negative limit is stored as 0, which means no limit.
    limit_ = perHost > 0 ? perHost : 0;
  }
  freed_.notify_all();
}

int HostConnectionLimit::Limit() const noexcept {
  const std::lock_guard lock(mutex_);
  return limit_;
}

int HostConnectionLimit::InUse(const std::string& host) const {
  const std::lock_guard lock(mutex_);
  const auto found = inUse_.find(host);
  return found == inUse_.end() ? 0 : found->second;
}

HostConnectionLimit::Slot HostConnectionLimit::Acquire(const std::string& host, const AbortSignal* abort,
                                                       Foundation::MonoTime deadline, const std::string& address) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (abort != nullptr && abort->Aborted()) {
      throw HttpException(HttpErrorKind::Aborted, "request to " + address + " aborted");
    }
    int& count = inUse_[host];
    if (limit_ == 0 || count < limit_) {
      ++count;
      return Slot(this, host);
    }
    if (Foundation::CurrentClock().Now() >= deadline) {
      throw HttpException(HttpErrorKind::Timeout, "no free connection to " + address + " (at most " +
                                                      std::to_string(limit_) + " per host)");
    }
    // Waits at most kWaitSlice, so an abort or the deadline is noticed even when no Release wakes
    // it.
    freed_.wait_for(lock, kWaitSlice);
  }
}

void HostConnectionLimit::Release(const std::string& host) noexcept {
  {
    const std::lock_guard lock(mutex_);
    const auto found = inUse_.find(host);
    // The entry is erased once its count reaches zero. Every waiter of any host is woken, since
    // all of them share freed_.
    if (found != inUse_.end() && --found->second <= 0) inUse_.erase(found);
  }
  freed_.notify_all();
}

}  // namespace Net
