#pragma once
// The player's host in the program: AppState's current song and folders, the
// one song path helper, the download queue AppState holds, the root
// controller on the main queue, and the process's sound output.
//
// Threads: any (see PlayerHost). Stateless apart from the output it plays
// into, which must outlive it.

#include "Melodeck/Core/AppStateConfiguration.h"
#include "Melodeck/Playback/PlayerHost.h"
#include "Platform/AudioToolbox/AudioOutput.h"

namespace Melodeck {

class AppPlayerHost final : public PlayerHost {
 public:
  explicit AppPlayerHost(AudioToolbox::AudioOutput& output = AudioToolbox::AudioOutput::Shared());

  // Makes new players on one AppPlayerHost: the factory for
  // AppStateConfiguration::MakePlayer and the play queue.
  static PlayerFactory Factory();

  std::shared_ptr<Song> CurrentSong() const override;
  void SetCurrentSong(const std::shared_ptr<Song>& song) override;
  std::filesystem::path OfflineFile(const Song& song) const override;
  std::filesystem::path CacheFile(const Song& song) const override;
  // Asks AppState's download queue; without one (not installed yet) it logs.
  void PlayNow(const std::shared_ptr<Song>& song) override;
  // MainViewController::UpdatePlayState on the root controller, posted to
  // the main queue; nothing without a root controller.
  void PostPlayState(bool playing) override;
  std::unique_ptr<OutputQueue> MakeQueue(const AudioToolbox::AudioStreamBasicDescription& format,
                                         OutputQueue::Completion completion) override;

 private:
  AudioToolbox::AudioOutput& output_;
};

}  // namespace Melodeck
