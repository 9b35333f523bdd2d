#pragma once
// A process-wide instance made on first use (the loaders' shared ones).
// Thread-safe; the instance lives until the process ends.

#include <memory>
#include <mutex>

namespace TableDialog {

template <typename T>
class LazyInstance {
 public:
  // The instance, made now when there is none yet.
  T& Get() {
    std::lock_guard lock(mutex_);
    if (!instance_) instance_ = std::make_unique<T>();
    return *instance_;
  }
  // The instance, or nullptr when nobody asked for it yet.
  T* IfMade() {
    std::lock_guard lock(mutex_);
    return instance_.get();
  }

 private:
  std::mutex mutex_;
  std::unique_ptr<T> instance_;  // guarded by mutex_
};

}  // namespace TableDialog
