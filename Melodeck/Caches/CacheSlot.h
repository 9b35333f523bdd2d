#pragma once
// One published cache (AppState's per-screen lists): an immutable value that
// readers load whole, and that rebuilds replace in the order they read the
// database.
//
// A rebuild reads its rows under a lock that orders rebuilds of one cache,
// and numbers its read there (its generation); it then sorts and groups with
// that lock released, so two rebuilds may reach Publish in either order.
// Publish keeps the value of the latest read: an older rebuild that comes
// second publishes nothing. Store publishes as it is told (the setters).
// Never holds null: readers always get a value, an empty one at first.
//
// Thread-safe: one mutex, held only while pointers are compared and swapped
// (the replaced value is released after it).

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

namespace Melodeck {

template <typename T>
class CacheSlot {
 public:
  explicit CacheSlot(std::shared_ptr<const T> empty) : empty_(empty), value_(std::move(empty)) {}
  CacheSlot(const CacheSlot&) = delete;
  CacheSlot& operator=(const CacheSlot&) = delete;

  std::shared_ptr<const T> Load() const {
    std::lock_guard lock(mutex_);
    return value_;
  }

  // Null publishes the empty value.
  void Store(std::shared_ptr<const T> value) {
    if (!value) value = empty_;
    std::lock_guard lock(mutex_);
    value_.swap(value);
  }

  // Publishes `value`, made by the read numbered `generation`, unless a
  // later read has been published already. True when published.
  bool Publish(std::shared_ptr<const T> value, std::uint64_t generation) {
    if (!value) value = empty_;
    std::lock_guard lock(mutex_);
    if (generation <= published_) return false;
    published_ = generation;
    value_.swap(value);
    return true;
  }

  // Replaces the value with `change(current)`, atomically.
  template <typename Change>
  void Update(Change change) {
    std::shared_ptr<const T> replaced;
    std::lock_guard lock(mutex_);
    replaced = std::exchange(value_, change(*value_));
    if (!value_) value_ = empty_;
  }

 private:
  const std::shared_ptr<const T> empty_;
  mutable std::mutex mutex_;
  std::shared_ptr<const T> value_;  // guarded by mutex_
  std::uint64_t published_ = 0;     // guarded by mutex_: the generation of value_
};

}  // namespace Melodeck
