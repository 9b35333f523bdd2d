#pragma once
// Marks the time while a collection reports a change to its listeners, so
// that a change made from inside a listener can be told apart. Enter counts
// one more report under way until the scope it answers ends (also by an
// exception); Busy holds while any is under way. One thread at a time.

#include <cstdint>

namespace QuorvelsLib {

class ReentrancyMonitor {
 public:
  class Scope {
   public:
    explicit Scope(ReentrancyMonitor& monitor) noexcept : monitor_(&monitor) { ++monitor_->count_; }
    ~Scope() { --monitor_->count_; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ReentrancyMonitor* monitor_;
  };

  [[nodiscard]] Scope Enter() noexcept { return Scope(*this); }
  bool Busy() const noexcept { return count_ > 0; }

 private:
  std::int32_t count_ = 0;
};

}  // namespace QuorvelsLib
