#pragma once
// Waits for another thread to reach a state the test can observe.
//
// Eventually(predicate) returns true as soon as predicate() holds, yielding in
// between; it gives up and returns false only after a generous real-time
// safety limit, which a passing test never comes near. It never sleeps, so it
// costs no real time; timed behaviour under test belongs on a ManualClock.

#include <chrono>
#include <thread>

namespace MelodeckTest {

inline constexpr std::chrono::seconds kEventuallyLimit{30};

template <typename Predicate>
bool Eventually(Predicate predicate) {
  const auto giveUp = std::chrono::steady_clock::now() + kEventuallyLimit;
  while (!predicate()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace MelodeckTest
