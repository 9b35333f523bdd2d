#pragma once
// Stands in for the platform's audio session: the process's declared use of
// sound (its category), whether it is active, and the notifications the
// sound system sends: an interruption beginning and ending, and a change of
// the audio route.
//
// Nothing on this platform interrupts a desktop program's sound, so the
// notifications come from whoever calls BeginInterruption(),
// EndInterruption() or ChangeRoute() (tests; later a device watcher).
// Listeners always run on the main thread, posted to the main queue
// (Foundation::NSRunLoop) in the order the events were raised.
//
// Threads: every member may be called from any thread. A session must
// outlive the events it posted; the shared one lives for the whole process.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include "Platform/AudioToolbox/FourCharCode.h"

namespace AudioToolbox {

using AudioSessionPropertyID = FourCharCode;
namespace AudioSessionProperty {
inline constexpr AudioSessionPropertyID AudioRouteChange = FourCC("roch");
inline constexpr AudioSessionPropertyID AudioCategory = FourCC("acat");
}  // namespace AudioSessionProperty

using AudioSessionCategory = FourCharCode;
namespace AudioSessionCategories {
inline constexpr AudioSessionCategory AmbientSound = FourCC("ambi");
inline constexpr AudioSessionCategory SoloAmbientSound = FourCC("solo");
inline constexpr AudioSessionCategory MediaPlayback = FourCC("medi");
}  // namespace AudioSessionCategories

class AudioSession {
 public:
  using ListenerId = std::uint64_t;
  using InterruptionListener = std::function<void()>;
  using PropertyListener = std::function<void(AudioSessionPropertyID property)>;

  AudioSession() = default;
  AudioSession(const AudioSession&) = delete;
  AudioSession& operator=(const AudioSession&) = delete;

  // The process's session.
  static AudioSession& Shared();

  // Must come first; idempotent. The other members throw std::logic_error
  // before it.
  void Initialize();
  bool IsInitialized() const;

  void SetCategory(AudioSessionCategory category);
  AudioSessionCategory Category() const;  // SoloAmbientSound until set
  void SetActive(bool active);
  bool IsActive() const;
  bool IsInterrupted() const;

  ListenerId AddInterruptionBeginListener(InterruptionListener listener);
  ListenerId AddInterruptionEndListener(InterruptionListener listener);
  // Only AudioRouteChange is ever reported.
  ListenerId AddPropertyListener(AudioSessionPropertyID property, PropertyListener listener);
  void RemoveListener(ListenerId id);

  // Events from the sound system. An interruption deactivates the session;
  // its end leaves reactivating to the listeners. A second begin without an
  // end (or an end without a begin) is ignored.
  void BeginInterruption();
  void EndInterruption();
  void ChangeRoute();

 private:
  enum class Kind { InterruptionBegin, InterruptionEnd, Property };
  struct Listener {
    Kind What;
    AudioSessionPropertyID Property = 0;
    InterruptionListener OnInterruption;
    PropertyListener OnProperty;
  };

  ListenerId Add(Listener listener);
  void CheckInitialized(const std::unique_lock<std::mutex>& held) const;
  void Post(Kind kind, AudioSessionPropertyID property);

  mutable std::mutex mutex_;
  bool initialized_ = false;
  bool active_ = false;
  bool interrupted_ = false;
  AudioSessionCategory category_ = AudioSessionCategories::SoloAmbientSound;
  ListenerId nextId_ = 1;
  std::map<ListenerId, Listener> listeners_;  // in the order added
};

}  // namespace AudioToolbox
