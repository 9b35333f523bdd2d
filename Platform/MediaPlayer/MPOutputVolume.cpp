/*
 * Keeps the process-wide gain in an atomic, so reads never lock. It calls the single listener only
 * when a set actually changes the stored value.
 */
#include "Platform/MediaPlayer/MPOutputVolume.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace MediaPlayer {
namespace {

std::atomic<float> gain{1.0f};
std::mutex listenerMutex;
std::function<void(float)> listener;  // guarded by listenerMutex

}  // namespace

float MPOutputVolume::Gain() noexcept { return gain.load(); }

void MPOutputVolume::SetGain(float value) {
  value = std::clamp(value, 0.0f, 1.0f);
  // exchange returns the old value. For example, setting 1.2 while the gain is already 1 clamps to
  // 1, matches, and returns without calling the listener.
  if (gain.exchange(value) == value) return;
  std::lock_guard lock(listenerMutex);
  // The listener runs with listenerMutex held, so it must not call SetListener.
  if (listener) listener(value);
}

void MPOutputVolume::SetListener(std::function<void(float)> newListener) {
  std::lock_guard lock(listenerMutex);
  listener = std::move(newListener);
}

}  // namespace MediaPlayer
