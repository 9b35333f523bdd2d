/*
 * Keeps the session's flags, category and listener table under one mutex, and turns each
 * interruption or route-change event into a job posted to the main run loop. Setters, Category()
 * and listener registration need Initialize() first (CheckInitialized throws otherwise), while the
 * plain readers and RemoveListener do not. Begin and end flip interrupted_ under the lock and post
 * only on a real change, so repeats post nothing. Listeners are picked and called later on the
 * main thread, outside the lock.
 */
#include "Platform/AudioToolbox/AudioSession.h"

#include <stdexcept>
#include <vector>

#include "Platform/Foundation/Contracts.h"
#include "Platform/Foundation/NSRunLoop.h"

namespace AudioToolbox {

AudioSession& AudioSession::Shared() {
  // A function-local static is built on the first call and lives until the process exits, which
  // the posted jobs that capture `this` rely on.
  static AudioSession session;
  return session;
}

void AudioSession::Initialize() {
  std::lock_guard lock(mutex_);
  initialized_ = true;
}

bool AudioSession::IsInitialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}

// Taking the caller's lock as an argument means initialized_ is only checked while mutex_ is held.
void AudioSession::CheckInitialized(const std::unique_lock<std::mutex>& held) const {
  Foundation::AssertHolds(held, mutex_);
  if (!initialized_) throw std::logic_error("AudioSession: not initialized");
}

void AudioSession::SetCategory(AudioSessionCategory category) {
  std::unique_lock lock(mutex_);
  CheckInitialized(lock);
  category_ = category;
}

AudioSessionCategory AudioSession::Category() const {
  std::unique_lock lock(mutex_);
  CheckInitialized(lock);
  return category_;
}

void AudioSession::SetActive(bool active) {
  std::unique_lock lock(mutex_);
  CheckInitialized(lock);
  active_ = active;
}

bool AudioSession::IsActive() const {
  std::lock_guard lock(mutex_);
  return active_;
}

bool AudioSession::IsInterrupted() const {
  std::lock_guard lock(mutex_);
  return interrupted_;
}

AudioSession::ListenerId AudioSession::AddInterruptionBeginListener(InterruptionListener listener) {
  return Add({Kind::InterruptionBegin, 0, std::move(listener), nullptr});
}

AudioSession::ListenerId AudioSession::AddInterruptionEndListener(InterruptionListener listener) {
  return Add({Kind::InterruptionEnd, 0, std::move(listener), nullptr});
}

AudioSession::ListenerId AudioSession::AddPropertyListener(AudioSessionPropertyID property,
                                                           PropertyListener listener) {
  return Add({Kind::Property, property, nullptr, std::move(listener)});
}

AudioSession::ListenerId AudioSession::Add(Listener listener) {
  std::unique_lock lock(mutex_);
  CheckInitialized(lock);
  // Ids start at 1 and only grow, so a removed id is never handed out again and the map's key
  // order is the order of adding.
  const ListenerId id = nextId_++;
  listeners_.emplace(id, std::move(listener));
  return id;
}

void AudioSession::RemoveListener(ListenerId id) {
  std::lock_guard lock(mutex_);
  // An unknown or already removed id erases nothing; there is no initialization check here.
  listeners_.erase(id);
}

void AudioSession::BeginInterruption() {
  {
    std::lock_guard lock(mutex_);
    // A repeated begin returns before posting, so listeners hear one begin per interruption.
    if (interrupted_) return;
    interrupted_ = true;
    // active_ is set directly, without the initialization check that SetActive() makes.
    active_ = false;
  }
  Post(Kind::InterruptionBegin, 0);
}

void AudioSession::EndInterruption() {
  {
    std::lock_guard lock(mutex_);
    if (!interrupted_) return;
    // active_ stays false; reactivating is left to the end listeners.
    interrupted_ = false;
  }
  Post(Kind::InterruptionEnd, 0);
}

// No state changes and no deduplication: each call posts one event.
void AudioSession::ChangeRoute() { Post(Kind::Property, AudioSessionProperty::AudioRouteChange); }

void AudioSession::Post(Kind kind, AudioSessionPropertyID property) {
  // The listeners are picked when the main thread runs the event, so one
  // removed meanwhile is not called.
  Foundation::NSRunLoop::Main().InvokeAsync([this, kind, property] {
    // Matching listeners are copied under the lock and called after it is released, so a listener
    // may add or remove listeners, or raise another event, without blocking on mutex_.
    std::vector<Listener> chosen;
    {
      std::lock_guard lock(mutex_);
      for (const auto& [id, listener] : listeners_) {
        // Interruption listeners match on kind alone; property listeners also need the posted
        // property, so one added for AudioCategory is skipped when AudioRouteChange is posted.
        if (listener.What == kind && (kind != Kind::Property || listener.Property == property)) {
          chosen.push_back(listener);
        }
      }
    }
    for (const Listener& listener : chosen) {
      // The Add* members set only one of the two callbacks, so at most one of these runs per
      // listener.
      if (listener.OnInterruption) listener.OnInterruption();
      if (listener.OnProperty) listener.OnProperty(property);
    }
  });
}

}  // namespace AudioToolbox
