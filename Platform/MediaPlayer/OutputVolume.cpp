/*
 * Keeps the gain in the shared audio output, plus a map of observers that Set calls on the main
 * thread after each change, handing them the value read back.
 */
#include "Platform/MediaPlayer/OutputVolume.h"

#include "Platform/AudioToolbox/AudioOutput.h"
#include "Platform/Foundation/Contracts.h"

namespace MediaPlayer {

std::map<OutputVolume::ObserverId, std::function<void(float)>>& OutputVolume::Observers() {
  static std::map<ObserverId, std::function<void(float)>> observers;
  return observers;
}

float OutputVolume::Get() noexcept { return AudioToolbox::AudioOutput::Shared().Gain(); }

void OutputVolume::Set(float gain) {
  Foundation::AssertMainThread();
  auto& output = AudioToolbox::AudioOutput::Shared();
  output.SetGain(gain);
  // The gain is read back rather than passing `gain` on, so observers see it after any clamping.
  const float applied = output.Gain();
  for (const auto& [id, observer] : Observers()) observer(applied);
}

OutputVolume::ObserverId OutputVolume::AddObserver(std::function<void(float)> observer) {
  Foundation::AssertMainThread();
  // Ids start at 1 and go up by one per call.
  static ObserverId next = 1;
  const ObserverId id = next++;
  Observers().emplace(id, std::move(observer));
  return id;
}

void OutputVolume::RemoveObserver(ObserverId id) {
  Foundation::AssertMainThread();
  Observers().erase(id);
}

}  // namespace MediaPlayer
