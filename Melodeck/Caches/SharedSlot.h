#pragma once
// One shared object that several threads read and any thread may replace
// whole: the player, the signed-in client, the root controller, the seams.
// (The per-screen caches are held in CacheSlots, which add the order of
// rebuilds: CacheSlot.h.)
//
// Load() hands out a reference-counted pointer that stays valid however often
// the slot is replaced afterwards; readers never see a half-made value. The
// slot's own mutex is held only while the pointer is copied or swapped (the
// old value is released after the mutex), never while anything else runs.

#include <memory>
#include <mutex>
#include <utility>

namespace Melodeck {

template <typename T>
class SharedSlot {
 public:
  SharedSlot() = default;
  explicit SharedSlot(std::shared_ptr<T> value) : value_(std::move(value)) {}
  SharedSlot(const SharedSlot&) = delete;
  SharedSlot& operator=(const SharedSlot&) = delete;

  std::shared_ptr<T> Load() const {
    std::lock_guard lock(mutex_);
    return value_;
  }

  // Replaces the value and returns the one it replaced.
  std::shared_ptr<T> Exchange(std::shared_ptr<T> value) {
    std::lock_guard lock(mutex_);
    value_.swap(value);
    return value;
  }

  void Store(std::shared_ptr<T> value) { Exchange(std::move(value)); }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<T> value_;
};

}  // namespace Melodeck
