#pragma once
// Chooses the process's sink from MELODECK_AUDIO:
//   sdl        the sound card (SDL2 audio)
//   wav:PATH   a WAV file at PATH
//   null       nothing, paced by the program's clock
// Unset: sdl when a display is there (DISPLAY or WAYLAND_DISPLAY), else null.
// A sink that cannot open (no sound device, an unwritable path) or an
// unknown value falls back to null, with one log line saying why.

#include <memory>

#include "Platform/AudioToolbox/AudioSink.h"

namespace AudioToolbox {

// The sink, not yet started (AudioOutput starts it, and falls back to null
// when starting fails, as with no sound device).
std::unique_ptr<AudioSink> OpenSinkFromEnvironment();

}  // namespace AudioToolbox
