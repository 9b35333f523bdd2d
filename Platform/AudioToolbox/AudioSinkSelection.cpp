/*
 * Maps MELODECK_AUDIO to a new, unstarted sink, choosing by whether a display is present when the
 * variable is unset. Every path returns a sink: when the value is unknown or the WAV sink cannot
 * be built, it logs once and returns the null sink.
 */
#include "Platform/AudioToolbox/AudioSinkSelection.h"

#include <cstdlib>
#include <exception>
#include <string_view>

#include "Platform/AudioToolbox/NullAudioSink.h"
#include "Platform/AudioToolbox/SdlAudioSink.h"
#include "Platform/AudioToolbox/WavFileSink.h"
#include "Platform/Foundation/Log.h"

namespace AudioToolbox {
namespace {

bool HasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable set to an empty string counts as absent.
  return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

std::unique_ptr<AudioSink> OpenSinkFromEnvironment() {
  const char* setting = std::getenv("MELODECK_AUDIO");
  // An empty MELODECK_AUDIO still counts as set, so it skips the default and ends in the
  // unknown-value branch.
  const std::string_view choice = setting ? setting : (HasDisplay() ? "sdl" : "null");
  if (choice == "sdl") return std::make_unique<SdlAudioSink>();
  if (choice == "null") return std::make_unique<NullAudioSink>();
  // A bare "wav:" is treated as unknown; the path is everything after the four-character prefix,
  // so "wav:out.wav" gives "out.wav".
  if (choice.starts_with("wav:") && choice.size() > 4) {
    // Only the WAV sink's construction is guarded here; errors from building the other sinks are
    // not caught.
    try {
      return std::make_unique<WavFileSink>(std::string(choice.substr(4)));
    } catch (const std::exception& error) {
      Foundation::Log("Audio: ", error.what(), ", playing into the null sink");
      return std::make_unique<NullAudioSink>();
    }
  }
  Foundation::Log("Audio: MELODECK_AUDIO must be sdl, wav:PATH or null, not \"", choice,
                  "\"; playing into the null sink");
  return std::make_unique<NullAudioSink>();
}

}  // namespace AudioToolbox
