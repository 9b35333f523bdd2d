#pragma once
// The program as a media player of the desktop (MPRIS 2.2 on the session
// bus): what the media keys, a headset's buttons, the shell's player and
// command-line controllers speak. It shows the now-playing record
// (MPNowPlayingInfoCenter) and the output volume, and turns the desktop's
// commands into what the program already understands:
// - Play, Pause, PlayPause, Next, Previous, Stop: the remote-control events
//   of the same names, sent through the shared application on the main
//   queue, exactly as the headset's buttons arrive (the program decides
//   what each does, and that Stop does nothing).
// - Raise: the window comes to the front. Quit: the main queue stops, the
//   same orderly stop as SIGTERM.
// - Volume (written): the output gain, through OutputVolume, so the volume
//   view follows.
// Seeking is not offered (CanSeek false); Seek and SetPosition do nothing.
//
// The bus name is org.mpris.MediaPlayer2.melodeck, or
// org.mpris.MediaPlayer2.melodeck.instance<pid> when another instance holds
// it. PropertiesChanged goes out on every change of playback state, record
// and volume; Position is read when asked (it changes with every tick).
//
// Threads: Start and Stop on the main thread; Publish and PublishVolume from
// any thread, never waiting on the bus. Bus requests are answered on the bus
// thread from the last published state; what they ask of the program runs
// on the main queue. Without a session bus Start does nothing more than the
// bus's one log line.

#include <atomic>
#include <optional>
#include <string>

#include "Platform/MediaPlayer/MPNowPlayingInfoCenter.h"
#include "Platform/MediaPlayer/OutputVolume.h"

namespace MediaPlayer {

class MprisPlayer {
 public:
  static constexpr const char* kBusName = "org.mpris.MediaPlayer2.melodeck";
  static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";

  static MprisPlayer& Shared();

  // Connects the session bus (once per process), publishes the object with
  // the current record and takes the name. A second Start without a Stop
  // does nothing.
  void Start();
  // Withdraws the object and gives the name up.
  void Stop();

  // The record and playback state now (MPNowPlayingInfoCenter calls it on
  // each change). Ignored while not started.
  void Publish(const std::optional<MPNowPlayingInfo>& info, MPNowPlayingPlaybackState state);
  void PublishVolume(float gain);

 private:
  MprisPlayer() = default;

  std::atomic<bool> started_{false};
  OutputVolume::ObserverId volumeObserver_ = 0;
};

}  // namespace MediaPlayer
