#pragma once
// Waits for another thread to reach a state the test can observe.
//
// Eventually(predicate) returns true as soon as predicate() holds. Between
// looks it backs off: it sleeps, from 20 us doubling up to 2 ms, so the thread
// it waits for keeps the core (a loop of yields takes one whole core on a
// loaded machine) and a predicate that takes a lock takes it rarely. It gives
// up and returns false only after a generous safety limit, which a passing test
// never comes near, so a fault shows as a failure rather than a hang. The
// sleeps only pace the looking: timed behaviour under test belongs on a
// ManualClock.

#include <algorithm>
#include <chrono>
#include <thread>

namespace MelodeckTest {

inline constexpr std::chrono::seconds kEventuallyLimit{30};

// The pause before each next look; grows until it reaches its ceiling.
class BackOff {
 public:
  void Pause() {
    std::this_thread::sleep_for(pause_);
    pause_ = std::min(pause_ * 2, kLongest);
  }

 private:
  static constexpr std::chrono::microseconds kLongest{2000};
  std::chrono::microseconds pause_{20};
};

template <typename Predicate>
bool Eventually(Predicate predicate, std::chrono::steady_clock::duration limit = kEventuallyLimit) {
  const auto giveUp = std::chrono::steady_clock::now() + limit;
  BackOff backOff;
  while (!predicate()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    backOff.Pause();
  }
  return true;
}

}  // namespace MelodeckTest
