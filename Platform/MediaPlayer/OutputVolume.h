#pragma once
// The volume the user sets: the sound output's process-wide gain
// (AudioToolbox::AudioOutput's), with the parts that show or publish it told
// of every change, so the volume view's slider and the desktop's media
// controls follow each other.
//
// Threads: main thread only, observers run there, inside Set. An observer
// may not add or remove observers.

#include <functional>
#include <map>

namespace MediaPlayer {

class OutputVolume {
 public:
  using ObserverId = unsigned;

  // The gain 0..1.
  static float Get() noexcept;
  // Sets the gain (clamped to 0..1) and tells every observer.
  static void Set(float gain);

  static ObserverId AddObserver(std::function<void(float)> observer);
  static void RemoveObserver(ObserverId id);

 private:
  static std::map<ObserverId, std::function<void(float)>>& Observers();
};

}  // namespace MediaPlayer
